// The one compiled copy of stb_image. Only the two formats that model
// textures come in are built: every other decoder would be attack surface
// that no shipped file needs.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG

#include <stb/stb_image.h>
