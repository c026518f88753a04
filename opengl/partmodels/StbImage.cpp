// The one compiled copy of stb_image and of stb_image_resize. Only the two
// formats that model textures come in are decoded: every other decoder would
// be attack surface that no shipped file needs. The resizer makes the
// textures' mip levels.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG

#include <stb/stb_image.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION

#include <stb/stb_image_resize.h>
