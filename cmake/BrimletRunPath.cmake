# Run paths of every program and library the build makes, in one place.
#
# Qt's project setup gives every target the install run path "$ORIGIN;$ORIGIN/../lib", and CMake
# then links each installed target in the build folder with a run path padded by empty entries (to
# leave room for rewriting it at install), or ending in one. The dynamic loader reads an empty entry
# as the current folder, so a program started from the build folder loaded a library planted in the
# folder the user stood in. Nothing needs that run path: `brimlet` opens the application library by
# its full path and every other library lies in the system's folders. So each target is linked once
# with the run path it keeps when installed: only the absolute folders of the libraries it links
# from outside the project (OpenBLAS's, say), nothing relative and nothing empty.
set(CMAKE_INSTALL_RPATH "")
set(CMAKE_INSTALL_RPATH_USE_LINK_PATH ON)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)

set(BRIMLET_CHECK_RUN_PATH ${CMAKE_CURRENT_LIST_DIR}/check-run-path.cmake)

# The check of one program or library as it is linked: the link fails when its run path holds an
# entry the loader would resolve against the current folder. Called in the target's own folder for
# what is installed (CMake adds link steps only there).
function(brimlet_check_run_path target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DFILES=$<TARGET_FILE:${target}> -P ${BRIMLET_CHECK_RUN_PATH}
        VERBATIM)
endfunction()

# After every folder: every other program and library the build makes (tests, tools, benchmarks),
# checked together once they are linked, on every build of everything.
function(brimlet_check_run_paths)
    _brimlet_targets_below(${CMAKE_SOURCE_DIR} targets)
    set(files "")
    set(linked "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(imported ${target} IMPORTED)
        if(imported OR NOT type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        string(APPEND files "$<TARGET_FILE:${target}>\n")
        list(APPEND linked ${target})
    endforeach()
    set(list_file ${CMAKE_BINARY_DIR}/run-path-check-files.txt)
    file(GENERATE OUTPUT ${list_file} CONTENT "${files}")
    add_custom_target(run-path-check ALL
        COMMAND ${CMAKE_COMMAND} -DFILE_LIST=${list_file} -P ${BRIMLET_CHECK_RUN_PATH}
        COMMENT "Checking the run paths of the programs and libraries"
        VERBATIM)
    if(linked)
        add_dependencies(run-path-check ${linked})
    endif()
endfunction()
