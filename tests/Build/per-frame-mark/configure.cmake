# Configures this folder's project with MARKED and checks the outcome: success when ERROR is empty,
# else a failure whose messages match ERROR.
file(REMOVE_RECURSE ${BINARY})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${BINARY} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DBRIMLET_SOURCE_DIR=${BRIMLET_SOURCE_DIR}
            -DMARKED=${MARKED}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
string(REGEX REPLACE "[ \t\r\n]+" " " errors "${errors}")
if(ERROR STREQUAL "" AND NOT status EQUAL 0)
    message(FATAL_ERROR "marking ${MARKED} failed: ${errors}")
elseif(NOT ERROR STREQUAL "" AND status EQUAL 0)
    message(FATAL_ERROR "marking ${MARKED} configured, expected: ${ERROR}")
elseif(NOT ERROR STREQUAL "" AND NOT errors MATCHES "brimlet_per_frame_sources: [^ ]*${ERROR}")
    message(FATAL_ERROR "marking ${MARKED} failed otherwise than with \"${ERROR}\": ${errors}")
endif()
