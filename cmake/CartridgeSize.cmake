# Reports the section sizes of the cartridge's programs and the size of the image, and fails
# (removing the image) when the image is larger than the limit. Run by cmake/Cartridge.cmake:
#
#   cmake -DIMAGE=x.nds -DLIMIT=bytes -DELF_FILES="a.elf;b.elf" -DSIZE_TOOL=size -P CartridgeSize.cmake
foreach(var IMAGE LIMIT ELF_FILES SIZE_TOOL)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CartridgeSize.cmake: ${var} not given")
    endif()
endforeach()

foreach(elf ${ELF_FILES})
    execute_process(COMMAND ${SIZE_TOOL} -A -x ${elf} RESULT_VARIABLE failed OUTPUT_VARIABLE table)
    if(failed)
        message(FATAL_ERROR "CartridgeSize.cmake: ${SIZE_TOOL} failed on ${elf}")
    endif()
    # Only what is loaded: the debug sections stay in the ELF file.
    string(REGEX REPLACE "\n(\\.debug|\\.comment|\\.ARM\\.attributes|Total)[^\n]*" "" table
        "${table}")
    string(STRIP "${table}" table)
    message(STATUS "${table}")
endforeach()
file(SIZE ${IMAGE} bytes)
math(EXPR kib "(${bytes} + 1023) / 1024")
if(bytes GREATER LIMIT)
    file(REMOVE ${IMAGE})
    message(FATAL_ERROR "${IMAGE}: ${bytes} bytes (${kib} KiB), more than the limit of ${LIMIT}")
endif()
message(STATUS "${IMAGE}: ${bytes} bytes (${kib} KiB of at most ${LIMIT} bytes)")
