#include "opengl/partmodels/ModelImport.h"

#include <assimp/matrix4x4.h>

#include <gtest/gtest.h>

TEST (ModelImport, ConvertsAssimpMatricesElementByElement)
{
    const aiMatrix4x4 m (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const auto g = OpenGL::toMat4 (m);

    for (unsigned int row = 0; row < 4; ++row)
        for (unsigned int column = 0; column < 4; ++column)
            EXPECT_EQ (g[(int) column][(int) row], m[row][column]) << row << ", " << column;

    // The translation of a row-major assimp matrix is its last column.
    EXPECT_EQ (g[3], glm::vec4 (4, 8, 12, 16));
}
