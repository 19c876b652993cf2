# Writes Brimlet's desktop entry, run at install time (CMAKE_INSTALL_PREFIX is then the prefix
# installed into). BRIMLET_ENTRY_TEMPLATE names the template.

# An Exec value for one absolute path: quoted when it holds anything beyond plain path characters,
# with the quoting rules of the desktop entry specification (", `, $ and \ take a backslash inside
# the quotes, % is doubled, then backslashes are doubled once more as a string value).
function(brimlet_desktop_exec path out)
    if(path MATCHES "^[A-Za-z0-9/._+-]+$")
        set(${out} "${path}" PARENT_SCOPE)
        return()
    endif()
    string(REPLACE "\\" "\\\\" quoted "${path}")
    string(REPLACE "\"" "\\\"" quoted "${quoted}")
    string(REPLACE "`" "\\`" quoted "${quoted}")
    string(REPLACE "$" "\\$" quoted "${quoted}")
    string(REPLACE "%" "%%" quoted "${quoted}")
    string(REPLACE "\\" "\\\\" quoted "${quoted}")
    string(REPLACE "\n" "\\n" quoted "${quoted}")
    set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

# The entry for the program at an absolute path.
function(brimlet_write_desktop_entry output program)
    brimlet_desktop_exec("${program}" BRIMLET_ENTRY_EXEC)
    file(READ "${BRIMLET_ENTRY_TEMPLATE}" template)
    string(CONFIGURE "${template}" entry @ONLY)
    file(WRITE "${output}" "${entry}")
endfunction()

# The installed program, from the install's bin folder (relative to the prefix, or absolute).
function(brimlet_installed_program bindir out)
    if(IS_ABSOLUTE "${bindir}")
        set(${out} "${bindir}/brimlet" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${bindir}/brimlet" PARENT_SCOPE)
    endif()
endfunction()

# Run as a script (scripts/desktop-entry): the entry for one program given by its path.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED PROGRAM AND DEFINED OUTPUT)
    brimlet_write_desktop_entry("${OUTPUT}" "${PROGRAM}")
endif()
