// app/web/StbImplementation.cpp
// The font rasteriser and rectangle packer the glyph atlas uses, compiled for the browser (the desktop
// links Debian's prebuilt library of the same headers).
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
