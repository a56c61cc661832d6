# Cartridge.cmake: the ARM9 program, the ARM7 companion and the cartridge image packed from them.
# Included by the top-level CMakeLists.txt in a cross build (preset "cartridge"), after the
# libraries platform_shared and game are defined.
#
#   cmake --preset cartridge && cmake --build build-cart
#
# gives build-cart/plinthwaveorchid.nds, and beside it the ELF files (for a debugger), the raw
# binaries and link maps of both processors. The build fails when the image outgrows 128 KiB.

set(NDS_ARM9_CPU -mcpu=arm946e-s)
set(NDS_ARM7_CPU -mcpu=arm7tdmi)
set(NDS_IMAGE_LIMIT 131072)
set(NDS_TITLE plinthwaveorchid)
# The banner's other lines, under the title in loader menus: what the game is, and its makers.
# Menus show the lines in a narrow box, so each is kept to 28 characters.
set(NDS_BANNER_WHAT "A robot looks for a kitten")
set(NDS_BANNER_MAKERS "plinthwaveorchid developers")
set(cart_src ${CMAKE_SOURCE_DIR}/platform/cart)
set(arm7_src ${CMAKE_SOURCE_DIR}/arm7)

foreach(lib platform_shared game)
    target_compile_options(${lib} PRIVATE ${NDS_ARM9_CPU})
endforeach()

# Links `target` with the linker script `script` as a bare-metal program of its own: our start-up
# code in place of the C library's, unused sections dropped, a map beside the ELF.
function(nds_bare_program target cpu script)
    set_target_properties(${target} PROPERTIES SUFFIX .elf LINK_DEPENDS ${script})
    target_compile_options(${target} PRIVATE ${cpu})
    target_link_options(${target} PRIVATE ${cpu} -nostartfiles -T ${script} -Wl,--gc-sections
        -Wl,-z,noexecstack -Wl,-Map=$<TARGET_FILE_DIR:${target}>/${target}.map)
    add_custom_command(OUTPUT ${target}.bin
        COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${target}.bin
        DEPENDS ${target}
        COMMENT "Extracting the raw binary of ${target}"
        VERBATIM)
endfunction()

# ---- ARM9: the game on our runtime, with newlib-nano for formatted output -------------------
add_executable(arm9
    ${cart_src}/crt0.S
    ${cart_src}/cp15.S
    ${cart_src}/lowlevel.cpp
    ${cart_src}/syscalls.c)
target_include_directories(arm9 PRIVATE ${cart_src})
target_link_libraries(arm9 PRIVATE game)
# newlib-nano: its configuration headers for every ARM9 source, its small C library at link.
set(NEWLIB_NANO_INCLUDE /usr/include/newlib/nano)
foreach(lib platform_shared game arm9)
    target_include_directories(${lib} SYSTEM BEFORE PRIVATE ${NEWLIB_NANO_INCLUDE})
endforeach()
target_link_options(arm9 PRIVATE -nodefaultlibs)
set(CMAKE_CXX_STANDARD_LIBRARIES "-Wl,--start-group -lc_nano -lgcc -Wl,--end-group")
nds_bare_program(arm9 ${NDS_ARM9_CPU} ${cart_src}/arm9.ld)

# ---- ARM7: the companion, free-standing (no C library) --------------------------------------
add_executable(arm7
    ${arm7_src}/crt0.S
    ${arm7_src}/main.cpp
    ${arm7_src}/rtc.cpp)
target_include_directories(arm7 PRIVATE ${arm7_src} ${CMAKE_SOURCE_DIR}/platform/include)
target_link_options(arm7 PRIVATE -nostdlib)
target_link_libraries(arm7 PRIVATE gcc)
nds_bare_program(arm7 ${NDS_ARM7_CPU} ${arm7_src}/arm7.ld)

# ---- The packer, a program for the build machine --------------------------------------------
find_program(NDS_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH
    DOC "C++20 compiler for programs that run during the build")
if(NOT NDS_HOST_CXX)
    message(FATAL_ERROR "Cartridge.cmake: no host C++ compiler found; set NDS_HOST_CXX")
endif()
file(GLOB ndspack_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/ndspack/*.cpp
    ${CMAKE_SOURCE_DIR}/lib/art/*.cpp)
file(GLOB ndspack_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/ndspack/*.h
    ${CMAKE_SOURCE_DIR}/lib/art/*.h)
set(ndspack ${CMAKE_BINARY_DIR}/host-tools/ndspack)
add_custom_command(OUTPUT ${ndspack}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host-tools
    COMMAND ${NDS_HOST_CXX} -std=c++20 -O2 -I${CMAKE_BINARY_DIR}/generated
        -I${CMAKE_SOURCE_DIR}/lib/art -o ${ndspack} ${ndspack_sources}
    DEPENDS ${ndspack_sources} ${ndspack_headers}
        ${CMAKE_BINARY_DIR}/generated/version.h
    COMMENT "Building the image packer for the build machine"
    VERBATIM)

# ---- The image ------------------------------------------------------------------------------
find_program(NDS_SIZE_TOOL NAMES arm-none-eabi-size REQUIRED)
set(image ${CMAKE_BINARY_DIR}/${NDS_TITLE}.nds)
add_custom_command(OUTPUT ${image}
    COMMAND ${ndspack} --arm9 arm9.bin --arm7 arm7.bin --title ${NDS_TITLE}
        --subtitle ${NDS_BANNER_WHAT} --publisher ${NDS_BANNER_MAKERS} -o ${image}
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${image} -DLIMIT=${NDS_IMAGE_LIMIT}
        "-DELF_FILES=$<TARGET_FILE:arm9>;$<TARGET_FILE:arm7>" -DSIZE_TOOL=${NDS_SIZE_TOOL}
        -P ${CMAKE_SOURCE_DIR}/cmake/CartridgeSize.cmake
    DEPENDS ${ndspack} ${CMAKE_BINARY_DIR}/arm9.bin ${CMAKE_BINARY_DIR}/arm7.bin
        ${CMAKE_SOURCE_DIR}/cmake/CartridgeSize.cmake
    COMMENT "Packing ${NDS_TITLE}.nds"
    VERBATIM)
add_custom_target(cartridge ALL DEPENDS ${image})
