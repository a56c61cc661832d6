# Cross build for the DS with Debian's arm-none-eabi toolchain and newlib. The processor is set
# per target in cmake/Cartridge.cmake (the ARM946E-S runs the game, the ARM7TDMI the companion);
# what is here holds for both. -g only feeds the ELF files the debugger reads: the raw binaries
# that go into the image carry no debug information. The cartridge preset builds for speed (Release
# at -O2: -O3 gains no line of a frame and turns the page fill into 32-bit stores); no loop is
# vectorized, so the drawing writes VRAM one 16-bit store per pixel, as its source says.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(NDS_COMMON_FLAGS "-marm -ffunction-sections -fdata-sections -fno-tree-vectorize -g")
set(CMAKE_C_FLAGS_INIT "${NDS_COMMON_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${NDS_COMMON_FLAGS} -fno-exceptions -fno-rtti -fno-threadsafe-statics")
set(CMAKE_ASM_FLAGS_INIT "${NDS_COMMON_FLAGS}")
add_compile_definitions(NDS_CARTRIDGE)
add_compile_options(-Wall -Wextra)
