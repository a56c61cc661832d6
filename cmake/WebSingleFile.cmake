# Run as a script by the web build: writes the page with its style sheet inlined, so that its
# first paint waits for no other file. With MODULE, it writes the page as one HTML file: the
# game's module (built with the WebAssembly inside it) and the page's script inlined too, so that
# it opens from file:// as well as from a server.
#
#   cmake -DPAGE_DIR=web -DOUTPUT=site/index.html -P WebSingleFile.cmake
#   cmake -DPAGE_DIR=web -DMODULE=module.js -DOUTPUT=page.html -P WebSingleFile.cmake

foreach(var PAGE_DIR OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "WebSingleFile.cmake: ${var} is not set")
    endif()
endforeach()

file(READ "${PAGE_DIR}/index.html" page)
file(READ "${PAGE_DIR}/style.css" style)
# Each piece by name: its text may hold semicolons, which a CMake list would split at.
function(inline from to)
    string(FIND "${page}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "WebSingleFile.cmake: index.html has no ${from}")
    endif()
    string(REPLACE "${from}" "${to}" page "${page}")
    set(page "${page}" PARENT_SCOPE)
endfunction()
inline("<link rel=\"stylesheet\" href=\"style.css\">" "<style>\n${style}</style>")
if(DEFINED MODULE)
    file(READ "${MODULE}" module)
    file(READ "${PAGE_DIR}/main.js" script)
    # A script may not hold the sequence that would end its element.
    foreach(part module script)
        string(FIND "${${part}}" "</script" at)
        if(NOT at EQUAL -1)
            message(FATAL_ERROR "WebSingleFile.cmake: the ${part} holds </script and cannot be inlined")
        endif()
    endforeach()
    # A file opened from the disk has no manifest to install from.
    inline("<link rel=\"manifest\" href=\"manifest.webmanifest\">" "")
    inline("<script src=\"plinthwaveorchid.js\" defer></script>" "<script>\n${module}</script>")
    inline("<script type=\"module\" src=\"main.js\"></script>"
           "<script type=\"module\">\n${script}</script>")
endif()
file(WRITE "${OUTPUT}.tmp" "${page}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
