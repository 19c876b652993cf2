# What `cmake --install` and the Debian package put where (GNUInstallDirs):
#   bin/brimlet                                  the program that starts the application
#   lib/brimlet/libbrimlet-app.so                the application, which it loads for a first start
#   libexec/brimlet/ventkeeper                   the application's own copy of the fan tool
#   share/man/man1/ventkeeper.1.gz               its manual page
#   share/brimlet/models/ArcFace.onnx            the face model, when scripts/fetch-model fetched it
#   share/brimlet/THIRD_PARTY_NOTICES.txt        the notices the About page opens
#   share/applications/app.fenwold.brimlet.desktop, share/icons/hicolor/scalable/apps/...svg
#   share/brimlet/install-manifest.txt           `cmake --install` only: every file above, for the
#                                                uninstaller (the package leaves it to dpkg)
# The program finds the model and the tool there through InstallLayout (src/Foundation).

# The face model in the build folder, where a program run from the build folder looks for it. The
# models folder is watched, so a model fetched later is copied by the next build.
set(BRIMLET_SOURCE_MODEL ${BRIMLET_SOURCE_DIR}/resources/models/ArcFace.onnx)
set(BRIMLET_BUILD_MODEL ${CMAKE_BINARY_DIR}/models/ArcFace.onnx)
if(EXISTS ${BRIMLET_SOURCE_MODEL})
    configure_file(${BRIMLET_SOURCE_MODEL} ${BRIMLET_BUILD_MODEL} COPYONLY)
elseif(EXISTS ${BRIMLET_BUILD_MODEL})
    file(REMOVE ${BRIMLET_BUILD_MODEL})
endif()
if(IS_DIRECTORY ${BRIMLET_SOURCE_DIR}/resources/models)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BRIMLET_SOURCE_DIR}/resources/models)
else()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BRIMLET_SOURCE_DIR}/resources)
endif()

# `install` and the package build only what they install (scripts/package builds it first), not
# every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(BRIMLET_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/brimlet)
set(BRIMLET_INSTALL_TOOLDIR ${CMAKE_INSTALL_LIBEXECDIR}/brimlet)
set(BRIMLET_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/brimlet)

install(TARGETS brimlet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
install(TARGETS brimlet-app LIBRARY DESTINATION ${BRIMLET_INSTALL_PRIVATE_LIBDIR} COMPONENT Runtime)
install(TARGETS ventkeeper RUNTIME DESTINATION ${BRIMLET_INSTALL_TOOLDIR} COMPONENT Runtime)
install(FILES ${BRIMLET_FAN_TOOL_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
install(FILES ${BRIMLET_BUILD_MODEL} DESTINATION ${BRIMLET_INSTALL_DATADIR}/models COMPONENT Runtime OPTIONAL)
install(FILES ${BRIMLET_SOURCE_DIR}/resources/notices/THIRD_PARTY_NOTICES.txt
    DESTINATION ${BRIMLET_INSTALL_DATADIR} COMPONENT Runtime)
# The desktop entry names the program by its absolute path: KWin offers its fake input (typing on
# KDE's lock screen) only to a program whose /proc/<pid>/exe is the Exec of an entry asking for it,
# and does not look a bare name up in PATH. The prefix is known only when installing (`cmake
# --install --prefix`, the package's /usr), so the entry is written then.
set(BRIMLET_ENTRY_TEMPLATE ${BRIMLET_SOURCE_DIR}/src/App/app.fenwold.brimlet.desktop.in)
install(CODE "set(BRIMLET_ENTRY_TEMPLATE \"${BRIMLET_ENTRY_TEMPLATE}\")
    set(BRIMLET_ENTRY_STAGING \"${CMAKE_BINARY_DIR}/installed-entry\")
    set(BRIMLET_ENTRY_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(BRIMLET_ENTRY_DESTINATION \"${CMAKE_INSTALL_DATADIR}/applications\")
    include(\"${BRIMLET_SOURCE_DIR}/cmake/BrimletDesktopEntry.cmake\")
    brimlet_installed_program(\"\${BRIMLET_ENTRY_BINDIR}\" program)
    brimlet_write_desktop_entry(\"\${BRIMLET_ENTRY_STAGING}/app.fenwold.brimlet.desktop\" \"\${program}\")"
    COMPONENT Runtime)
install(FILES ${CMAKE_BINARY_DIR}/installed-entry/app.fenwold.brimlet.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
install(FILES ${BRIMLET_SOURCE_DIR}/resources/brand/brimlet.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME app.fenwold.brimlet.svg COMPONENT Runtime)

# Last, so that every file installed before it is listed: the exact paths the uninstaller may
# remove, and the folders named for Brimlet that it removes once they are empty.
install(CODE "set(BRIMLET_MANIFEST_FILE \"${BRIMLET_INSTALL_DATADIR}/install-manifest.txt\")
    set(BRIMLET_MANIFEST_FOLDERS \"${BRIMLET_INSTALL_DATADIR}/models;${BRIMLET_INSTALL_DATADIR};${BRIMLET_INSTALL_TOOLDIR};${BRIMLET_INSTALL_PRIVATE_LIBDIR}\")"
    COMPONENT Manifest)
install(CODE [[
    # Written only after a whole install: a list missing files would leave them behind unnoticed.
    if(CMAKE_INSTALL_MANIFEST_FILES)
        set(manifest "${BRIMLET_MANIFEST_FILE}")
        if(NOT IS_ABSOLUTE "${manifest}")
            set(manifest "${CMAKE_INSTALL_PREFIX}/${manifest}")
        endif()
        set(text "# Brimlet install manifest: what cmake --install wrote. The uninstaller removes exactly these.\n")
        foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
            string(APPEND text "file ${file}\n")
        endforeach()
        string(APPEND text "file ${manifest}\n")
        foreach(folder IN LISTS BRIMLET_MANIFEST_FOLDERS)
            if(NOT IS_ABSOLUTE "${folder}")
                set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
            endif()
            string(APPEND text "folder ${folder}\n")
        endforeach()
        message(STATUS "Installing: $ENV{DESTDIR}${manifest}")
        file(WRITE "$ENV{DESTDIR}${manifest}" "${text}")
    endif()
]] COMPONENT Manifest)

# The Debian package: `scripts/package`, or `cpack --config BUILD/CPackConfig.cmake` in a build
# folder. The manifest stays out: dpkg keeps its own list.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimlet)
set(CPACK_PACKAGE_VENDOR "Fenwold")
set(CPACK_PACKAGE_CONTACT "Brimlet maintainers <brimlet@fenwold.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Notch island of utilities and face unlock of the lock screen")
set(CPACK_PACKAGE_DESCRIPTION "Brimlet turns the top edge of the screen into an island of utilities (media, calls,\nhardware, clipboard, weather, prayer times) and unlocks the lock screen by face.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# One package of the listed components only.
set(CPACK_COMPONENTS_ALL Runtime)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the shared-library scan cannot see them: the QML modules, the landmark
# model and the fonts the views draw with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtqml, qml6-module-qtqml-workerscript, qml6-module-qtqml-models, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-window, qml6-module-qtquick-dialogs, qml6-module-qt5compat-graphicaleffects, qml6-module-qtcharts, qml6-module-qtmultimedia, qt6-qpa-plugins, libqt6svg6, libdlib-data, fonts-material-design-icons-iconfont, fonts-inter")
# Programs and services some utilities use when present (the desktop portal: screenshots and the
# file chooser on Wayland desktops).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg, gstreamer1.0-tools, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, maim, slop, pkexec | policykit-1, evolution-data-server, gnome-keyring, pulseaudio-utils, xdg-desktop-portal")
# Screen recording on Wayland needs it, with the PipeWire server it depends on (Debian 12's GNOME
# has both, its Plasma neither), but only as a suggestion: recommended, PipeWire's own Recommends
# would bring its sound server, enabled for every user, beside a PulseAudio desktop's (Xfce's and
# Plasma's). The README says how to add it without that.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gstreamer1.0-pipewire")
set(BRIMLET_PACKAGED_FAN_TOOL ${CPACK_PACKAGING_INSTALL_PREFIX}/${BRIMLET_INSTALL_TOOLDIR}/ventkeeper)
configure_file(${BRIMLET_SOURCE_DIR}/cmake/package/postinst.in ${CMAKE_BINARY_DIR}/package/postinst @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
