# Run as a script by the web build: writes the page as one HTML file, its style sheet, the
# game's module (built with the WebAssembly inside it) and the page's script inlined, so that it
# opens from file:// as well as from a server.
#
#   cmake -DPAGE_DIR=web -DMODULE=module.js -DOUTPUT=page.html -P WebSingleFile.cmake

foreach(var PAGE_DIR MODULE OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "WebSingleFile.cmake: ${var} is not set")
    endif()
endforeach()

file(READ "${PAGE_DIR}/index.html" page)
file(READ "${PAGE_DIR}/style.css" style)
file(READ "${MODULE}" module)
file(READ "${PAGE_DIR}/main.js" script)
# A script may not hold the sequence that would end its element.
foreach(part module script)
    string(FIND "${${part}}" "</script" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "WebSingleFile.cmake: the ${part} holds </script and cannot be inlined")
    endif()
endforeach()

# Each piece by name: its text may hold semicolons, which a CMake list would split at.
function(inline from to)
    string(FIND "${page}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "WebSingleFile.cmake: index.html has no ${from}")
    endif()
    string(REPLACE "${from}" "${to}" page "${page}")
    set(page "${page}" PARENT_SCOPE)
endfunction()
# A file opened from the disk has no manifest to install from.
inline("<link rel=\"manifest\" href=\"manifest.webmanifest\">" "")
inline("<link rel=\"stylesheet\" href=\"style.css\">" "<style>\n${style}</style>")
inline("<script src=\"plinthwaveorchid.js\"></script>" "<script>\n${module}</script>")
inline("<script type=\"module\" src=\"main.js\"></script>" "<script type=\"module\">\n${script}</script>")
file(WRITE "${OUTPUT}.tmp" "${page}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
