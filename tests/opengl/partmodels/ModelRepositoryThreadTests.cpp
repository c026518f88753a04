// The repository's own thread against the threads that ask it for models:
// run under ThreadSanitizer with the label "threads".
#include "opengl/partmodels/ModelRepository.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace
{
constexpr unsigned int types = OpenGL::ModelRepository::numberOfTypes;
} // namespace

TEST (ModelRepositoryThreads, EveryCallerGetsTheOneModelOfEachTypeWhileTheParserRuns)
{
    OpenGL::ModelRepository repository;
    constexpr int callers = 4;
    std::array<std::array<std::shared_ptr<OpenGL::Model>, types>, callers> seen;
    std::vector<std::thread> threads;

    // Each caller asks in another order, so that some find a type waiting,
    // some find it being parsed and some find it done.
    for (int c = 0; c < callers; ++c)
    {
        threads.emplace_back ([&repository, &seen, c]
                              {
                                  for (unsigned int i = 0; i < types; ++i)
                                  {
                                      const auto type = (i + (unsigned int) c * 2) % types + 1;
                                      seen[(size_t) c][type - 1] = repository.getModel (type);
                                  } });
    }

    for (auto& t : threads)
        t.join();

    for (unsigned int type = 1; type <= types; ++type)
    {
        const auto& first = seen[0][type - 1];
        ASSERT_NE (first, nullptr) << type;
        EXPECT_FALSE (first->getMeshes().empty()) << type;

        for (int c = 1; c < callers; ++c)
            EXPECT_EQ (seen[(size_t) c][type - 1], first) << "type " << type << ", caller " << c;
    }

    // Without a context there is nothing to release, from any thread.
    std::thread releasing ([&repository]
                           { repository.releaseGLObjects(); });
    releasing.join();
}

TEST (ModelRepositoryThreads, ARepositoryCanGoWhileItsParserIsStillAtWork)
{
    for (int i = 0; i < 5; ++i)
    {
        auto repository = std::make_unique<OpenGL::ModelRepository>();

        if (i % 2 == 1)
        {
            EXPECT_NE (repository->getModel (1), nullptr);
        }

        repository.reset();
    }
}
