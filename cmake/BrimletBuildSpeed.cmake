# Precompiled headers for every target, applied once after all folders are added: folders added
# later get them without touching their own CMakeLists.
#
# Two shared headers, each compiled once and reused by every target of its kind:
#   BrimletPch      Qt (Core, Gui, Qml, Quick) and the standard library, for every target using Qt;
#   BrimletTestPch  the same plus GoogleTest, gmock and the Qt value printers, for every target
#                   linking GoogleTest.
#   BrimletPluginPch the QML extension plugin header, for Qt's generated QML plugin targets (they
#                   define QT_PLUGIN and QT_STATICPLUGIN, which Qt's headers test).
# Targets without Qt (the fan tool) and Qt's one-line resource and plugin-import objects compile on
# their own (loading a shared header costs more than they parse).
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
        # Qt's generated resource and plugin-import objects: one tiny file each, no Q_OBJECT.
        if(target MATCHES "(_resources_[0-9]+|plugin_init)$")
            set_target_properties(${target} PROPERTIES AUTOMOC OFF)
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

# QML modules carry byte code only, except in optimised builds the modules named in
# BRIMLET_QML_COMPILED_MODULES: the C++ compiled from a view's QML takes about a third longer to
# compile than its byte code, for the 170-odd views, and only the views drawn while they animate
# (the notch overlay and the island) gain from it. The tests' build (Check) compiles none.
set(BRIMLET_QML_COMPILED_MODULES NotchOverlay Island CACHE STRING
    "QML modules compiled ahead of time to C++ in optimised builds; the others carry byte code")
function(brimlet_qml_bytecode)
    set(compiled ${BRIMLET_QML_COMPILED_MODULES})
    if(CMAKE_BUILD_TYPE STREQUAL "Check" OR CMAKE_BUILD_TYPE STREQUAL "Debug")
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

# The application's optimised build (Release, scripts/run and scripts/package) compiles at -O2;
# the files of the face pipeline that run for every camera frame (measurement, detection,
# alignment, embedding, liveness) keep -O3. They go without the shared precompiled header, which
# is made at -O2 (GCC refuses, or crashes on, a header made at another optimisation level).
set(BRIMLET_HOT_SOURCES
    src/FaceUnlock/FaceFrameMeasurement.cpp
    src/FaceRecognition/FaceDetector.cpp src/FaceRecognition/FaceAligner.cpp
    src/FaceRecognition/OpenCvImage.cpp src/FaceRecognition/ArcFaceEmbedder.cpp
    src/FaceRecognition/FaceRecognitionPipeline.cpp src/FaceRecognition/FaceEmbedding.cpp
    src/FaceRecognition/CaptureQuality.cpp src/FaceRecognition/HeadPose.cpp
    src/FaceRecognition/FaceLandmarkMapping.cpp)
function(brimlet_optimise_hot_sources)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
        return()
    endif()
    foreach(source IN LISTS BRIMLET_HOT_SOURCES)
        get_filename_component(folder ${BRIMLET_SOURCE_DIR}/${source} DIRECTORY)
        set_source_files_properties(${BRIMLET_SOURCE_DIR}/${source} DIRECTORY ${folder} PROPERTIES
            COMPILE_OPTIONS -O3 SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
    get_target_property(liveness_sources Liveness SOURCES)
    get_target_property(liveness_folder Liveness SOURCE_DIR)
    foreach(source IN LISTS liveness_sources)
        if(NOT IS_ABSOLUTE ${source})
            set(source ${liveness_folder}/${source})
        endif()
        if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^${CMAKE_BINARY_DIR}")
            set_source_files_properties(${source} DIRECTORY ${liveness_folder} PROPERTIES
                COMPILE_OPTIONS -O3 SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
