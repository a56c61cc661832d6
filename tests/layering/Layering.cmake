# add_layering_cases("TARGET HEADER found|hidden" ...): a CTest case layering.TARGET.HEADER.EXPECT
# for each, compiling an include of HEADER with the include directories TARGET's files get
# (tests/layering/includes.sh).
function(add_layering_cases)
    foreach(case ${ARGN})
        separate_arguments(case)
        list(GET case 0 layer)
        list(GET case 1 header)
        list(GET case 2 expect)
        add_test(NAME layering.${layer}.${header}.${expect}
            COMMAND ${CMAKE_SOURCE_DIR}/tests/layering/includes.sh ${CMAKE_CXX_COMPILER} ${expect}
                ${header} "$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>"
            COMMAND_EXPAND_LISTS)
    endforeach()
endfunction()
