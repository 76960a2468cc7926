// tests/app/desktop/LeakSuppressions.cpp
// What the leak checker of the sanitizer build leaves out in the desktop tests: the system GL ES stack.
//
// Mesa (its software rasteriser, the LLVM code generator it runs and the driver loader) keeps caches
// for the life of the process and never frees them; the tests hold those libraries loaded (see
// GlSurface.h), so their frames keep the names given here. Compiled in, because CTest's discovered
// tests take only one variable from the environment they are given.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:libGLESv2.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libglapi.so\n"
           "leak:libgbm.so\n"
           "leak:libdbus-1.so\n";
}
