# Precompiled headers for every target, applied once after all folders are added: folders added
# later get them without touching their own CMakeLists.
#
# Two shared headers, each compiled once and reused by every target of its kind:
#   BrimletPch      Qt (Core, Gui, Qml, Quick) and the standard library, for every target using Qt;
#   BrimletTestPch  the same plus GoogleTest, gmock and the Qt value printers, for every target
#                   linking GoogleTest.
#   BrimletPluginPch the QML extension plugin header, for Qt's generated QML plugin targets (they
#                   define QT_PLUGIN and QT_STATICPLUGIN, which Qt's headers test).
# Targets without Qt (the fan tool) and Qt's one-line resource objects compile on their own
# (loading a shared header costs more than they parse); Qt's plugin-import objects use the
# plugins' one.
#
# GCC only uses a precompiled header when every macro defined while it was built is defined the
# same way in the user, so the two host targets carry only Qt6::Core's definitions (and the test
# one GoogleTest's), and every user compiles with -pthread (the headers test _REENTRANT; half the
# targets got it from GoogleTest or Platform anyway). A mismatch is an error naming the macro,
# not a silent fallback that parses the whole shared header with the user's include paths.
# Qt Test stays out too: its headers test QT_TESTCASE_BUILDDIR, which differs per test folder.
# Heavy third-party headers (dlib, OpenCV, nlohmann-json) stay out: few files need them.

option(BRIMLET_PRECOMPILED_HEADERS "Precompile the common Qt, standard library and test headers" ON)

set(BRIMLET_PCH_HEADERS
    <algorithm> <array> <chrono> <cmath> <cstdint> <functional> <map> <memory> <optional>
    <string> <string_view> <utility> <vector>
    <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDir> <QFile> <QHash> <QImage> <QList>
    <QObject> <QPainter> <QPointF> <QPointer> <QRectF> <QSizeF> <QString> <QStringList> <QUrl>
    <QVariant> <QQmlComponent> <QQmlEngine> <QtQml/qqmlregistration.h> <QQuickItem>)
set(BRIMLET_TEST_PCH_HEADERS
    <gtest/gtest.h> <gmock/gmock.h> ${BRIMLET_SOURCE_DIR}/tests/support/QtPrinters.h)
set(BRIMLET_PLUGIN_PCH_HEADERS <QtPlugin> <QtQml/qqmlextensionplugin.h>)
set(BRIMLET_PLUGIN_DEFINITIONS QT_PLUGIN QT_STATICPLUGIN QT_DEPRECATED_WARNINGS)
# The Qt modules whose headers the shared headers read (include folders only, no definitions).
set(BRIMLET_PCH_QT_MODULES Core Gui Qml QmlIntegration QmlModels Quick OpenGL Network)

# Every build-system target below `dir`.
function(_brimlet_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _brimlet_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether `target` links, directly or through the project's own libraries, a library whose name
# matches `pattern`.
function(_brimlet_links target pattern out)
    set(pending ${target})
    set(seen)
    set(found FALSE)
    while(pending AND NOT found)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(direct ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(item IN LISTS direct interface)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(item MATCHES "${pattern}")
                set(found TRUE)
                break()
            endif()
            if(TARGET "${item}")
                get_target_property(aliased ${item} ALIASED_TARGET)
                if(aliased)
                    set(item ${aliased})
                endif()
                get_target_property(imported ${item} IMPORTED)
                if(NOT imported)
                    list(APPEND pending ${item})
                endif()
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(brimlet_apply_precompiled_headers)
    if(NOT BRIMLET_PRECOMPILED_HEADERS)
        return()
    endif()
    _brimlet_targets_below(${CMAKE_SOURCE_DIR} targets)

    set(stub ${CMAKE_BINARY_DIR}/pch/stub.cpp)
    # Written only when its text changes: a new time stamp on every configure rebuilt the hosts.
    file(CONFIGURE OUTPUT ${stub} CONTENT "// Host of the shared precompiled headers.\n")
    set(qt_includes)
    foreach(module IN LISTS BRIMLET_PCH_QT_MODULES)
        list(APPEND qt_includes $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()

    set(pch_options -pthread -Werror=invalid-pch)

    add_library(BrimletPch OBJECT ${stub})
    target_compile_options(BrimletPch PRIVATE ${pch_options})
    target_link_libraries(BrimletPch PRIVATE Qt6::Core)
    target_include_directories(BrimletPch SYSTEM PRIVATE ${qt_includes})
    target_precompile_headers(BrimletPch PRIVATE ${BRIMLET_PCH_HEADERS})
    set_target_properties(BrimletPch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

    add_library(BrimletPluginPch OBJECT ${stub})
    target_compile_options(BrimletPluginPch PRIVATE ${pch_options})
    target_compile_definitions(BrimletPluginPch PRIVATE ${BRIMLET_PLUGIN_DEFINITIONS})
    target_link_libraries(BrimletPluginPch PRIVATE Qt6::Core)
    target_include_directories(BrimletPluginPch SYSTEM PRIVATE ${qt_includes})
    target_precompile_headers(BrimletPluginPch PRIVATE ${BRIMLET_PLUGIN_PCH_HEADERS})
    set_target_properties(BrimletPluginPch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

    set(have_tests FALSE)
    if(TARGET GTest::gtest)
        set(have_tests TRUE)
        add_library(BrimletTestPch OBJECT ${stub})
        target_compile_options(BrimletTestPch PRIVATE ${pch_options})
        target_link_libraries(BrimletTestPch PRIVATE Qt6::Core GTest::gtest GTest::gmock)
        target_include_directories(BrimletTestPch SYSTEM PRIVATE ${qt_includes})
        target_precompile_headers(BrimletTestPch PRIVATE ${BRIMLET_PCH_HEADERS} ${BRIMLET_TEST_PCH_HEADERS})
        set_target_properties(BrimletTestPch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    endif()

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        if(target MATCHES "^Brimlet(Test|Plugin)?Pch$")
            continue()
        endif()
        # Qt's generated resource and plugin-import objects: one tiny file each, no Q_OBJECT. The
        # resource data includes nothing; the plugin import reads <QtPlugin> with the plugin
        # definitions, in a sixth of the time through the plugins' shared header.
        if(target MATCHES "(_resources_[0-9]+|plugin_init)$")
            set_target_properties(${target} PROPERTIES AUTOMOC OFF)
            if(target MATCHES "plugin_init$")
                target_precompile_headers(${target} REUSE_FROM BrimletPluginPch)
                target_compile_options(${target} PRIVATE ${pch_options})
            endif()
            continue()
        endif()
        _brimlet_links(${target} "^Qt6?::" uses_qt)
        if(NOT uses_qt)
            continue()
        endif()
        set(host BrimletPch)
        get_target_property(defines ${target} COMPILE_DEFINITIONS)
        if(defines MATCHES "QT_STATICPLUGIN")
            set(host BrimletPluginPch)
            # A QML plugin's moc output is included by its one source, so its gathered moc file is
            # empty: loading the shared header made that nothing cost a third of a second.
            get_target_property(binary_dir ${target} BINARY_DIR)
            set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        elseif(have_tests)
            _brimlet_links(${target} "^GTest::" uses_gtest)
            if(uses_gtest)
                set(host BrimletTestPch)
            endif()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${host})
        target_compile_options(${target} PRIVATE ${pch_options})
    endforeach()
endfunction()

# In the tests' build (Check) and the first start's (Run) QML modules carry no compiled cache: the
# engine compiles each file when it is first loaded (and keeps the result in the user's cache
# folder), while the cache costs a generation step and compiled code per file. Release keeps the
# compiled QML. Defined here, after Qt's own command, so that every folder's qt_add_qml_module
# goes through it.
if(CMAKE_BUILD_TYPE MATCHES "^(Check|Run)$")
    function(qt_add_qml_module target)
        # The first start's build keeps the views compiled to C++ that draw while they animate.
        if(CMAKE_BUILD_TYPE STREQUAL "Run" AND target IN_LIST BRIMLET_QML_COMPILED_MODULES)
            qt6_add_qml_module(${ARGV})
        else()
            qt6_add_qml_module(${ARGV} NO_CACHEGEN)
        endif()
        cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_TARGETS" "")
        if(arg_OUTPUT_TARGETS)
            set(${arg_OUTPUT_TARGETS} ${${arg_OUTPUT_TARGETS}} PARENT_SCOPE)
        endif()
    endfunction()
endif()

# Unity builds: each library's and each test program's sources compile in batches, so the headers
# they share (ours, OpenCV's, QML's) are parsed once per batch rather than once per file. File-local
# helpers therefore need names unique within their target. Files with their own compile flags stay
# out (CMake leaves them alone), and so do files that include C headers defining macros as common
# words (X11's None, Bool, Status; GLib's TRUE, FALSE): they would leak into the next file.
option(BRIMLET_UNITY_BUILD "Compile the sources of each library and test program in batches" ON)
set(BRIMLET_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a unity build")
set(BRIMLET_UNITY_LEAKY_HEADERS "X11/|glib|gio/|libecal|libedataserver|libsecret/|security/pam")

function(brimlet_apply_unity_builds)
    if(NOT BRIMLET_UNITY_BUILD)
        return()
    endif()
    # The first start's build is made once: each target in one batch (0: no limit) parses the most
    # headers once. Builds that are edited and rebuilt keep smaller batches.
    set(batch_size ${BRIMLET_UNITY_BATCH_SIZE})
    if(CMAKE_BUILD_TYPE STREQUAL "Run")
        set(batch_size 0)
    endif()
    _brimlet_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(dir ${target} SOURCE_DIR)
        if(type STREQUAL "STATIC_LIBRARY")
            if(NOT dir MATCHES "^${BRIMLET_SOURCE_DIR}/(src|tests|tools)/")
                continue()
            endif()
        elseif(type STREQUAL "EXECUTABLE")
            if(NOT dir MATCHES "^${BRIMLET_SOURCE_DIR}/tests/")
                continue()
            endif()
        else()
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        set(batched 0)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.cpp$")
                continue()
            endif()
            if(NOT IS_ABSOLUTE "${source}")
                set(source "${dir}/${source}")
            endif()
            if(NOT EXISTS "${source}")
                continue()
            endif()
            file(STRINGS "${source}" leaky REGEX "^#[ \t]*include[ \t]*<(${BRIMLET_UNITY_LEAKY_HEADERS})" LIMIT_COUNT 1)
            if(leaky)
                set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
            else()
                math(EXPR batched "${batched} + 1")
            endif()
        endforeach()
        # A QML module's generated sources (its type registrations, and in optimised builds its
        # compiled QML) batch as well.
        get_target_property(uri ${target} QT_QML_MODULE_URI)
        if(batched GREATER 1 OR uri)
            set_target_properties(${target} PROPERTIES
                UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
            # Included into a batch, a source file counts as a header, and GCC would warn about every
            # test fixture built on a type from its file's anonymous namespace (clang has no such warning).
            target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
        endif()
    endforeach()
endfunction()

# Qt's project setup turns automatic moc on for every target, and each target with it pays a
# scanning step and a compilation unit for moc's output. Targets none of whose files declare a
# meta-object (nor include a .moc file) go without; QML modules keep it (their type registration
# reads moc's output). Nothing here uses .ui forms. The files are read at configure time, which
# scripts/build runs every time: a file that gains its first Q_OBJECT is seen on the next build.
function(brimlet_moc_only_where_needed)
    _brimlet_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        set_target_properties(${target} PROPERTIES AUTOUIC OFF)
        get_target_property(automoc ${target} AUTOMOC)
        get_target_property(uri ${target} QT_QML_MODULE_URI)
        if(NOT automoc OR uri)
            continue()
        endif()
        # The QML cache's loader (optimised builds), generated later, declares no meta-object.
        if(target MATCHES "_qmlcache$")
            set_target_properties(${target} PROPERTIES AUTOMOC OFF)
            continue()
        endif()
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        set(needs_moc FALSE)
        foreach(source IN LISTS sources)
            if(NOT IS_ABSOLUTE "${source}")
                set(source "${dir}/${source}")
            endif()
            # Generated sources (Qt's plugin classes among them) do not exist yet: keep moc.
            if(NOT EXISTS "${source}")
                set(needs_moc TRUE)
                break()
            endif()
            # Automatic moc also reads the header beside each source file.
            get_filename_component(stem "${source}" NAME_WLE)
            get_filename_component(folder "${source}" DIRECTORY)
            foreach(file IN ITEMS "${source}" "${folder}/${stem}.h" "${folder}/${stem}_p.h")
                if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
                    file(STRINGS "${file}" hits LIMIT_COUNT 1
                        REGEX "(Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#[ \t]*include[ \t]*[\"<][^\">]*moc)")
                    if(hits)
                        set(needs_moc TRUE)
                        break()
                    endif()
                endif()
            endforeach()
            if(needs_moc)
                break()
            endif()
        endforeach()
        if(NOT needs_moc)
            set_target_properties(${target} PROPERTIES AUTOMOC OFF)
        endif()
    endforeach()
endfunction()

# QML modules carry byte code only, except in optimised builds the modules named in
# BRIMLET_QML_COMPILED_MODULES: the C++ compiled from a view's QML takes about a third longer to
# compile than its byte code, for the 170-odd views, and only the views drawn while they animate
# (the notch overlay and the island) gain from it. The tests' build (Check) has no QML cache at all.
set(BRIMLET_QML_COMPILED_MODULES NotchOverlay Island CACHE STRING
    "QML modules compiled ahead of time to C++ in optimised builds; the others carry byte code")
function(brimlet_qml_bytecode)
    set(compiled ${BRIMLET_QML_COMPILED_MODULES})
    if(CMAKE_BUILD_TYPE STREQUAL "Check")
        return()
    endif()
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        set(compiled)
    endif()
    _brimlet_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(uri ${target} QT_QML_MODULE_URI)
        if(uri AND NOT target IN_LIST compiled)
            set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
        endif()
    endforeach()
endfunction()

# The optimised builds compile the bulk at -O2 (Release, scripts/package) or -Og (Run, the first
# start's build); the files of the face pipeline that run for every camera frame (measurement,
# detection, alignment, embedding, liveness) keep -O3. They go without the shared precompiled
# header, which is made at the bulk's level (GCC refuses, or crashes on, a header made at another
# optimisation level). A library marks its per-frame files with brimlet_per_frame_sources, in its
# own CMakeLists.txt, and both builds read only that mark (the source property BRIMLET_PER_FRAME).
# In the first start's build a library whose files are all per-frame (the liveness cues) compiles
# whole at -O3 in one batch; one with several per-frame files among others (the face library)
# compiles them in one -O3 file of their own, which parses OpenCV's and dlib's headers once, and its
# other files (camera, key store, enrolment) in its usual batch at the bulk's level: the whole
# library at -O3 cost a fifth more. Files marked FIRST_START_ONLY join that file, and compile at the
# bulk's level in the packaged build. A single per-frame file compiles at -O3 on its own. Those
# first two kinds of library stay out of the first start's grouped batches.

# brimlet_per_frame_sources(TARGET [FIRST_START_ONLY] FILE...): marks `target`'s files (relative to
# the calling folder) as per-frame. A file that does not exist, or that the target does not
# compile, stops the configuration: a renamed file must not lose its optimisation unnoticed.
function(brimlet_per_frame_sources target)
    cmake_parse_arguments(ARG "FIRST_START_ONLY" "" "" ${ARGN})
    set(mark ON)
    if(ARG_FIRST_START_ONLY)
        set(mark FIRST_START_ONLY)
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    list(TRANSFORM sources PREPEND ${folder}/ REGEX "^[^/]")
    foreach(file IN LISTS ARG_UNPARSED_ARGUMENTS)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
        if(NOT EXISTS ${path})
            message(FATAL_ERROR "brimlet_per_frame_sources: ${path} does not exist")
        endif()
        if(NOT path IN_LIST sources)
            message(FATAL_ERROR "brimlet_per_frame_sources: ${target} does not compile ${path}")
        endif()
        set_property(SOURCE ${path} TARGET_DIRECTORY ${target} PROPERTY BRIMLET_PER_FRAME ${mark})
    endforeach()
endfunction()

# The absolute paths of `target`'s sources marked per-frame, and of all it marked (with those of
# the first start's build only), in the target's order.
function(_brimlet_per_frame_of target out out_all)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(marked)
    set(all)
    foreach(source IN LISTS sources)
        if(NOT IS_ABSOLUTE ${source})
            set(source ${folder}/${source})
        endif()
        get_source_file_property(mark ${source} TARGET_DIRECTORY ${target} BRIMLET_PER_FRAME)
        if(mark STREQUAL "ON")
            list(APPEND marked ${source})
        endif()
        if(mark MATCHES "^(ON|FIRST_START_ONLY)$")
            list(APPEND all ${source})
        endif()
    endforeach()
    set(${out} ${marked} PARENT_SCOPE)
    set(${out_all} ${all} PARENT_SCOPE)
endfunction()

# How the first start's build compiles `target`'s per-frame files: "whole" when every C++ file of
# its own folder is per-frame, "file" when several are (one -O3 file of their own), else "each".
function(_brimlet_per_frame_kind target out)
    _brimlet_per_frame_of(${target} per_frame all_per_frame)
    list(LENGTH all_per_frame count)
    set(kind each)
    if(count GREATER 1)
        set(kind file)
        get_target_property(sources ${target} SOURCES)
        get_target_property(folder ${target} SOURCE_DIR)
        set(whole TRUE)
        foreach(source IN LISTS sources)
            if(NOT IS_ABSOLUTE ${source})
                set(source ${folder}/${source})
            endif()
            cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE generated)
            if(source MATCHES "\\.cpp$" AND NOT generated AND NOT source IN_LIST all_per_frame)
                set(whole FALSE)
                break()
            endif()
        endforeach()
        if(whole)
            set(kind whole)
        endif()
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The libraries the first start's build compiles whole at -O3 or with a per-frame file.
function(_brimlet_hot_libraries out)
    _brimlet_targets_below(${CMAKE_SOURCE_DIR} targets)
    set(hot)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        _brimlet_per_frame_kind(${target} kind)
        if(NOT kind STREQUAL "each")
            list(APPEND hot ${target})
        endif()
    endforeach()
    set(${out} ${hot} PARENT_SCOPE)
endfunction()

function(brimlet_optimise_hot_sources)
    if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|Run)$")
        return()
    endif()
    _brimlet_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        _brimlet_per_frame_of(${target} per_frame all_per_frame)
        if(NOT all_per_frame)
            continue()
        endif()
        set(kind each)
        if(CMAKE_BUILD_TYPE STREQUAL "Run")
            _brimlet_per_frame_kind(${target} kind)
        endif()
        if(kind STREQUAL "each")
            foreach(source IN LISTS per_frame)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
                    COMPILE_OPTIONS -O3 SKIP_PRECOMPILE_HEADERS ON)
            endforeach()
            continue()
        endif()
        if(kind STREQUAL "whole")
            target_compile_options(${target} PRIVATE -O3)
            set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
            set(hot_file)
        else()
            get_target_property(binary_folder ${target} BINARY_DIR)
            set(hot_file ${binary_folder}/${target}_per_frame.cpp)
            set(hot_text "")
            foreach(source IN LISTS all_per_frame)
                string(APPEND hot_text "#include \"${source}\"\n")
                set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
                    HEADER_FILE_ONLY ON)
            endforeach()
            file(CONFIGURE OUTPUT ${hot_file} CONTENT "${hot_text}")
            target_sources(${target} PRIVATE ${hot_file})
            set_source_files_properties(${hot_file} TARGET_DIRECTORY ${target} PROPERTIES
                COMPILE_OPTIONS -O3 SKIP_PRECOMPILE_HEADERS ON SKIP_AUTOMOC ON GENERATED ON)
            brimlet_check_file_local_names(${target} ${hot_file})
        endif()
        # Files given -O3 of their own in such a library are in the -O3 file or batch already.
        get_target_property(sources ${target} SOURCES)
        get_target_property(folder ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(NOT IS_ABSOLUTE ${source})
                set(source ${folder}/${source})
            endif()
            if(source STREQUAL hot_file)
                continue()
            endif()
            set_property(SOURCE ${source} DIRECTORY ${folder} PROPERTY COMPILE_OPTIONS)
            set_property(SOURCE ${source} DIRECTORY ${folder} PROPERTY SKIP_PRECOMPILE_HEADERS)
        endforeach()
    endforeach()
endfunction()

# In the first start's build each target's moc output (automatic moc gathers it in one file per
# target, which CMake keeps out of unity batches) is compiled inside the target's batch, where the
# headers it needs are parsed already, instead of on its own.
function(brimlet_moc_in_batches)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Run" OR NOT BRIMLET_UNITY_BUILD)
        return()
    endif()
    _brimlet_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(unity ${target} UNITY_BUILD)
        get_target_property(automoc ${target} AUTOMOC)
        if(NOT unity OR NOT automoc)
            continue()
        endif()
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(mocs ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
        set(wrapper ${binary_dir}/${target}_mocs_in_batch.cpp)
        file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${mocs}\"\n")
        target_sources(${target} PRIVATE ${wrapper})
        set_source_files_properties(${wrapper} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOMOC ON GENERATED ON)
        set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
endfunction()

# The first start's build compiles the application's libraries in three files instead of one batch
# each (the low folders: Foundation, Platform, Settings, Controls; the utilities; the rest), and its
# QML plugins in a fourth. Each library's batch spent most of its time on the headers and templates
# the others compile too: together they take about a third less processor time. Each library keeps
# its own moc, QML type registration and archive (emptied of what a group compiles); the groups'
# objects go into the application, so the build type configures no tests. Left out: the libraries
# with optimisation of their own (the face pipeline's), those without Qt (the fan tool), and the
# files CMake keeps out of batches. File-local names must therefore be unique across a group (an
# overload from another library would be chosen silently): before a group compiles, a build step
# (cmake/check-file-local-names.py) fails listing every name two of its sources define. Qt's
# generated type registrations all use one name, which the group file renames per library.
set(BRIMLET_RUN_LIBRARY_GROUPS
    "^src/(Foundation|Platform|Settings|Controls)(/|$)"
    "^src/Utilities/"
    "^src/")
# The file-local names of the sources `group_file` includes (those of the source tree: generated
# files name theirs per target) are checked before `target` compiles it, again whenever one of them
# changes.
set(BRIMLET_CHECK_FILE_LOCAL_NAMES ${CMAKE_CURRENT_LIST_DIR}/check-file-local-names.py)
function(brimlet_check_file_local_names target group_file)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    file(STRINGS ${group_file} includes REGEX "^#include \"")
    set(sources)
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" source "${line}")
        cmake_path(IS_PREFIX BRIMLET_SOURCE_DIR "${source}" NORMALIZE in_tree)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE generated)
        if(in_tree AND NOT generated)
            list(APPEND sources ${source})
        endif()
    endforeach()
    get_filename_component(name ${group_file} NAME_WLE)
    get_filename_component(folder ${group_file} DIRECTORY)
    set(stamp ${folder}/${name}.names-checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND Python3::Interpreter ${BRIMLET_CHECK_FILE_LOCAL_NAMES} --group-file ${group_file}
                --skip-under ${CMAKE_BINARY_DIR} --stamp ${stamp}
        DEPENDS ${BRIMLET_CHECK_FILE_LOCAL_NAMES} ${group_file} ${sources}
        COMMENT "Checking the file-local names of ${name}" VERBATIM)
    # A target of its own: `target` may live in another folder, which sees no command made here.
    add_custom_target(${name}_names DEPENDS ${stamp})
    add_dependencies(${target} ${name}_names)
endfunction()

# The same check as a test of the tests' build.
function(_brimlet_test_file_local_names group_file)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    get_filename_component(name ${group_file} NAME_WLE)
    add_test(NAME FirstStartGroupNames.${name}
        COMMAND Python3::Interpreter ${BRIMLET_CHECK_FILE_LOCAL_NAMES} --group-file ${group_file}
                --skip-under ${CMAKE_BINARY_DIR})
endfunction()

# Appends to `text_var` an #include of each of `target`'s C++ sources that a batch may take, and
# takes them out of the target's own compilation.
function(_brimlet_run_group_sources target text_var)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCES)
    set(text "${${text_var}}")
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
            if(EXISTS "${dir}/${source}")
                set(source "${dir}/${source}")
            else()
                set(source "${binary_dir}/${source}")
            endif()
        endif()
        set(kept_out FALSE)
        foreach(property HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS
                         COMPILE_DEFINITIONS INCLUDE_DIRECTORIES)
            get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
            if(value AND NOT value STREQUAL "NOTFOUND")
                set(kept_out TRUE)
            endif()
        endforeach()
        if(kept_out)
            continue()
        endif()
        if(source MATCHES "_qmltyperegistrations\\.cpp$")
            string(APPEND text "#define registration brimlet_registration_${target}\n"
                               "#include \"${source}\"\n#undef registration\n")
        else()
            string(APPEND text "#include \"${source}\"\n")
        endif()
        if(NOT list_only)
            set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        endif()
    endforeach()
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# The object library `group` compiling `text` as its one file, with what each of `members` compiles
# its own files with, linked into the application.
function(_brimlet_run_group group host text members)
    set(group_file ${CMAKE_BINARY_DIR}/run-groups/${group}.cpp)
    file(CONFIGURE OUTPUT ${group_file} CONTENT "${text}")
    if(list_only)
        _brimlet_test_file_local_names(${group_file})
        return()
    endif()
    add_library(${group} OBJECT)
    target_sources(${group} PRIVATE ${group_file})
    brimlet_check_file_local_names(${group} ${group_file})
    foreach(target IN LISTS members)
        get_target_property(binary_dir ${target} BINARY_DIR)
        # The member's libraries visible here come in as links, so that their headers stay system
        # headers; the rest (pkg-config's targets are local to their folder) through the member's
        # evaluated properties.
        target_link_libraries(${group} PRIVATE ${target})
        get_target_property(links ${target} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(TARGET "${link}")
                target_link_libraries(${group} PRIVATE ${link})
            endif()
        endforeach()
        target_include_directories(${group} PRIVATE
            $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES> ${binary_dir}/${target}_autogen/include)
        target_compile_definitions(${group} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
        target_compile_options(${group} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    endforeach()
    set_target_properties(${group} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_precompile_headers(${group} REUSE_FROM ${host})
    target_link_libraries(brimlet-app PRIVATE ${group})
endfunction()

# Adds `target` (and the targets after it, its parts) to the group being written, when the
# application links it: its name and sources to `text_var`, itself to `members_var`.
function(_brimlet_run_group_add target text_var members_var)
    _brimlet_links(brimlet-app "^${target}$" linked)
    if(NOT linked)
        return()
    endif()
    set(text "${${text_var}}\n// ${target}\n")
    foreach(part IN ITEMS ${target} ${ARGN})
        _brimlet_run_group_sources(${part} text)
        if(NOT list_only)
            set_target_properties(${part} PROPERTIES UNITY_BUILD OFF)
        endif()
    endforeach()
    set(${text_var} "${text}" PARENT_SCOPE)
    set(${members_var} ${${members_var}} ${target} PARENT_SCOPE)
endfunction()

function(brimlet_run_library_groups)
    # The tests' builds make no groups, but a test there checks that the first start's build can:
    # the groups' files are written (nothing compiles them) and their file-local names checked.
    set(list_only FALSE)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Run")
        set(list_only TRUE)
    endif()
    if((list_only AND NOT BRIMLET_BUILD_TESTS) OR NOT BRIMLET_UNITY_BUILD OR NOT TARGET brimlet-app)
        return()
    endif()
    _brimlet_hot_libraries(hot_libraries)
    if(list_only)
        foreach(target IN LISTS hot_libraries)
            _brimlet_per_frame_kind(${target} kind)
            if(NOT kind STREQUAL "file")
                continue()
            endif()
            _brimlet_per_frame_of(${target} per_frame all_per_frame)
            list(TRANSFORM all_per_frame REPLACE "(.+)" "#include \"\\1\"\n")
            string(JOIN "" text ${all_per_frame})
            set(per_frame_file ${CMAKE_BINARY_DIR}/run-groups/${target}_per_frame.cpp)
            file(CONFIGURE OUTPUT ${per_frame_file} CONTENT "${text}")
            _brimlet_test_file_local_names(${per_frame_file})
        endforeach()
    endif()
    _brimlet_targets_below(${CMAKE_SOURCE_DIR} targets)
    set(grouped)
    set(index 0)
    foreach(pattern IN LISTS BRIMLET_RUN_LIBRARY_GROUPS)
        set(members)
        set(text "// Generated: the first start's build compiles these libraries together.\n")
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            get_target_property(dir ${target} SOURCE_DIR)
            get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
            file(RELATIVE_PATH relative ${BRIMLET_SOURCE_DIR} ${dir})
            if(NOT type STREQUAL "STATIC_LIBRARY" OR NOT reuse STREQUAL "BrimletPch"
               OR target IN_LIST hot_libraries OR target IN_LIST grouped
               OR NOT relative MATCHES "${pattern}")
                continue()
            endif()
            _brimlet_run_group_add(${target} text members)
        endforeach()
        list(APPEND grouped ${members})
        if(members)
            _brimlet_run_group(BrimletRunGroup${index} BrimletPch "${text}" "${members}")
            math(EXPR index "${index} + 1")
        endif()
    endforeach()

    # The QML modules' plugin classes and the objects that import them into the application: a
    # few lines each, all compiled with the plugins' shared header, in one file.
    set(plugins)
    set(text "// Generated: the first start's build compiles these QML plugins together.\n")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(NOT type STREQUAL "STATIC_LIBRARY" OR NOT reuse STREQUAL "BrimletPluginPch"
           OR NOT TARGET ${target}_init)
            continue()
        endif()
        _brimlet_run_group_add(${target} text plugins ${target}_init)
    endforeach()
    if(plugins)
        _brimlet_run_group(BrimletRunPlugins BrimletPluginPch "${text}" "${plugins}")
    endif()
endfunction()
