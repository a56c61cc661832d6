# Web.cmake: the game on the host model in WebAssembly (preset "web"), included by the top-level
# CMakeLists.txt after the game, the shared platform code and the host model are defined.
#
#   cmake --preset web && cmake --build --preset web
#
# gives build-web/site/, the page to serve, and the runner and checks the tests run under node.

# The device's areas (0x02000000 to 0x07FFFFFF: main memory, I/O, palettes, VRAM) are plain
# linear memory here, at their own addresses: the program's static data, its stacks and its heap
# all start at 0x08000000, clear of them. The program runs on a fiber of its own (Asyncify).
# The preset compiles everything with bulk memory copies and SIMD, which every browser that runs
# WebAssembly well has (the model copies and compares whole screens and background memories);
# the link takes them too. It also keeps printf a call of printf (host/web/printf.c): this
# compiler otherwise turns a printf without floating-point arguments into iprintf, which here is
# the platform's console (nds.h), and the front ends' and tests' output went to the device's
# lower screen.
set(PWO_WEB_LINK_OPTIONS
    -mbulk-memory -msimd128
    -sGLOBAL_BASE=0x08000000
    -sTOTAL_STACK=1mb
    -sINITIAL_MEMORY=144mb
    -sALLOW_MEMORY_GROWTH=1
    -sASYNCIFY)
# Programs run under node: files of the machine they run on, an exit code.
set(PWO_WEB_NODE_OPTIONS ${PWO_WEB_LINK_OPTIONS} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

add_library(web_frontend STATIC
    ${PWO_FRONTEND_SOURCES}
    host/web/memcmp.c
    host/web/printf.c)
target_include_directories(web_frontend PUBLIC host/common)
target_link_libraries(web_frontend PUBLIC game nds_host files)

# The headless runner as the native build has it, writing its pictures without libpng.
add_executable(plinthwaveorchid-headless
    host/headless/main.cpp
    host/headless/headless_options.cpp)
target_include_directories(plinthwaveorchid-headless PRIVATE host/headless)
target_link_libraries(plinthwaveorchid-headless PRIVATE web_frontend)
target_link_options(plinthwaveorchid-headless PRIVATE ${PWO_WEB_NODE_OPTIONS})

find_program(PWO_NODE node REQUIRED)

# ---- The page -------------------------------------------------------------------------------
set(PWO_SITE ${CMAKE_BINARY_DIR}/site)
set(PWO_PAGE_EXPORTS
    _pwo_power_on _pwo_run_frame _pwo_refreshes _pwo_compose _pwo_pixels _pwo_said _pwo_rounds)
list(JOIN PWO_PAGE_EXPORTS "," pwo_exports)
set(PWO_PAGE_OPTIONS ${PWO_WEB_LINK_OPTIONS}
    -sMODULARIZE=1 -sEXPORT_NAME=createPlinthwaveorchid -sFILESYSTEM=0
    -sEXPORTED_FUNCTIONS=[${pwo_exports}] -sEXPORTED_RUNTIME_METHODS=[UTF8ToString])

add_executable(plinthwaveorchid host/web/page.cpp)
target_link_libraries(plinthwaveorchid PRIVATE web_frontend)
target_link_options(plinthwaveorchid PRIVATE ${PWO_PAGE_OPTIONS} -sENVIRONMENT=web)
set_target_properties(plinthwaveorchid PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PWO_SITE})

# The same module with the WebAssembly inside its script, for the page in one file.
add_executable(plinthwaveorchid-single host/web/page.cpp)
target_link_libraries(plinthwaveorchid-single PRIVATE web_frontend)
target_link_options(plinthwaveorchid-single PRIVATE ${PWO_PAGE_OPTIONS} -sENVIRONMENT=web
    -sSINGLE_FILE=1)

set(PWO_PAGE_FILES main.js manifest.webmanifest)
set(site_files)
foreach(file ${PWO_PAGE_FILES})
    add_custom_command(OUTPUT ${PWO_SITE}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${PWO_SITE}/${file}
        DEPENDS ${CMAKE_SOURCE_DIR}/web/${file}
        VERBATIM)
    list(APPEND site_files ${PWO_SITE}/${file})
endforeach()
set(page_sources ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/style.css
                 ${CMAKE_SOURCE_DIR}/web/main.js ${CMAKE_SOURCE_DIR}/cmake/WebSingleFile.cmake)
# The page with its style sheet inlined: the first paint needs no file but the page.
add_custom_command(OUTPUT ${PWO_SITE}/index.html
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${CMAKE_SOURCE_DIR}/web -DOUTPUT=${PWO_SITE}/index.html
            -P ${CMAKE_SOURCE_DIR}/cmake/WebSingleFile.cmake
    DEPENDS ${page_sources}
    VERBATIM)
list(APPEND site_files ${PWO_SITE}/index.html)
# The page in one file, which opens from file:// too: style, module and script inlined.
add_custom_command(OUTPUT ${PWO_SITE}/plinthwaveorchid-offline.html
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${CMAKE_SOURCE_DIR}/web
            -DMODULE=$<TARGET_FILE:plinthwaveorchid-single>
            -DOUTPUT=${PWO_SITE}/plinthwaveorchid-offline.html
            -P ${CMAKE_SOURCE_DIR}/cmake/WebSingleFile.cmake
    DEPENDS plinthwaveorchid-single ${page_sources}
    COMMENT "Writing the page in one file"
    VERBATIM)

# The icons of the installed page, from the cartridge banner's art; the program runs under node.
add_executable(mkicons ${CMAKE_SOURCE_DIR}/tools/mkicons.cpp)
target_link_libraries(mkicons PRIVATE art files)
target_link_options(mkicons PRIVATE ${PWO_WEB_NODE_OPTIONS})
set(icon_files ${PWO_SITE}/plinthwaveorchid-192.png ${PWO_SITE}/plinthwaveorchid-512.png)
add_custom_command(OUTPUT ${icon_files}
    COMMAND ${PWO_NODE} --no-experimental-fetch $<TARGET_FILE:mkicons> ${PWO_SITE} 192 512
    DEPENDS mkicons
    COMMENT "Drawing the page's icons"
    VERBATIM)

# The service worker, its version a digest of the files it keeps.
set(kept_files ${site_files} ${icon_files} ${PWO_SITE}/plinthwaveorchid.js
    ${PWO_SITE}/plinthwaveorchid.wasm)
add_custom_command(OUTPUT ${PWO_SITE}/sw.js
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js -DOUTPUT=${PWO_SITE}/sw.js
            "-DFILES=${kept_files}" -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
    # The module's two files come from linking the target (ninja knows only the script as its
    # output), so the target stands for both.
    DEPENDS plinthwaveorchid ${site_files} ${icon_files} ${CMAKE_SOURCE_DIR}/web/sw.js
            ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
    COMMENT "Writing the service worker"
    VERBATIM)

add_custom_target(site ALL DEPENDS ${site_files} ${icon_files} ${PWO_SITE}/sw.js
                                   ${PWO_SITE}/plinthwaveorchid-offline.html)
add_dependencies(site plinthwaveorchid)

include(CTest)
if(BUILD_TESTING)
    add_subdirectory(tests/web)
endif()
