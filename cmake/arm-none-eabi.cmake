# Cross build for the DS's ARM9 with Debian's arm-none-eabi toolchain and newlib.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(NDS_ARM9_FLAGS "-mcpu=arm946e-s -marm -ffunction-sections -fdata-sections")
set(CMAKE_C_FLAGS_INIT "${NDS_ARM9_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${NDS_ARM9_FLAGS} -fno-exceptions -fno-rtti -fno-threadsafe-statics")
set(CMAKE_ASM_FLAGS_INIT "${NDS_ARM9_FLAGS}")
add_compile_definitions(NDS_CARTRIDGE)
add_compile_options(-Wall -Wextra)
