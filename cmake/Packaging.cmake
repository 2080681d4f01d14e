# SPDX-License-Identifier: GPL-3.0-or-later
# Install layout and the Debian package (cpack -G DEB in the build folder).
#
# The package holds the executable, a systemd unit that starts it at boot
# (installed disabled) as an account of its own, the unit's environment file,
# the account's sysusers.d entry and the udev rule that lets it use the IIO
# devices. Its dependencies are the
# shared libraries the executable links (found by dpkg-shlibdeps) and the QML
# modules the engine loads at run time, which no linker sees.

include(GNUInstallDirs)

# The unit names the executable by its installed path, and the environment
# file goes to /etc for the /usr prefix (the packages) and under the prefix
# otherwise (GNUInstallDirs' rule). Both are settled at install time, when the
# prefix is known: cpack installs with /usr, cmake --install with its --prefix.
set(IIO_DASHBOARD_INSTALL_CONFIG [=[
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr/?$")
  set(iioDashboardEtc /etc)
else()
  set(iioDashboardEtc "${CMAKE_INSTALL_PREFIX}/etc")
endif()
file(READ "%SRC%/iio-dashboard.service.in" iioDashboardUnit)
string(REPLACE "@IIO_DASHBOARD_EXECUTABLE@" "${CMAKE_INSTALL_PREFIX}/%BINDIR%/iio-dashboard"
       iioDashboardUnit "${iioDashboardUnit}")
file(WRITE "%OUT%/iio-dashboard.service" "${iioDashboardUnit}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system" TYPE FILE
     FILES "%OUT%/iio-dashboard.service")
file(INSTALL DESTINATION "${iioDashboardEtc}/default" TYPE FILE RENAME iio-dashboard
     FILES "%SRC%/iio-dashboard.env")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/sysusers.d" TYPE FILE RENAME iio-dashboard.conf
     FILES "%SRC%/iio-dashboard.sysusers")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/udev/rules.d" TYPE FILE RENAME 70-iio-dashboard.rules
     FILES "%SRC%/iio-dashboard.rules")
]=])

# The package's maintainer, in its control file, its changelog and its
# copyright file. By default Debian's own settings for that (DEBFULLNAME and
# DEBEMAIL, as dch reads them), else the author of the tree's last commit.
set(iioDashboardMaintainer "")
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if("$ENV{DEBEMAIL}" MATCHES "<")
    set(iioDashboardMaintainer "$ENV{DEBEMAIL}")
  elseif(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(iioDashboardMaintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(iioDashboardMaintainer "<$ENV{DEBEMAIL}>")
  endif()
else()
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 "--format=%an <%ae>"
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE iioDashboardMaintainer OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
set(IIO_DASHBOARD_MAINTAINER "${iioDashboardMaintainer}" CACHE STRING
    "The package's maintainer, \"Name <address>\" (default: DEBFULLNAME and DEBEMAIL, else the last commit's author)")
if(IIO_DASHBOARD_MAINTAINER STREQUAL "")
  message(STATUS "No maintainer for the package: cpack needs -DIIO_DASHBOARD_MAINTAINER=\"Name <address>\" "
                  "(or DEBFULLNAME and DEBEMAIL) before building it with cpack")
endif()

# The documentation Debian asks of a package: the copyright file as it is,
# the changelog and the manual page compressed (gzip -9n: no name, no time,
# so that a rebuild makes the same bytes).
set(iioDashboardDoc "${PROJECT_BINARY_DIR}/packaging/doc")
file(MAKE_DIRECTORY "${iioDashboardDoc}")
configure_file(packaging/copyright "${iioDashboardDoc}/copyright" @ONLY)
configure_file(packaging/changelog.in "${iioDashboardDoc}/changelog" @ONLY)
configure_file(packaging/iio-dashboard.1 "${iioDashboardDoc}/iio-dashboard.1" COPYONLY)
foreach(doc changelog iio-dashboard.1)
  execute_process(COMMAND gzip -9n -f -k "${iioDashboardDoc}/${doc}" RESULT_VARIABLE iioDashboardGzip)
  if(NOT iioDashboardGzip EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${iioDashboardDoc}/${doc} failed")
  endif()
endforeach()
install(FILES "${iioDashboardDoc}/copyright" "${iioDashboardDoc}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES "${iioDashboardDoc}/iio-dashboard.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

string(REPLACE "%SRC%" "${PROJECT_SOURCE_DIR}/packaging" IIO_DASHBOARD_INSTALL_CONFIG "${IIO_DASHBOARD_INSTALL_CONFIG}")
string(REPLACE "%OUT%" "${PROJECT_BINARY_DIR}/packaging" IIO_DASHBOARD_INSTALL_CONFIG "${IIO_DASHBOARD_INSTALL_CONFIG}")
string(REPLACE "%BINDIR%" "${CMAKE_INSTALL_BINDIR}" IIO_DASHBOARD_INSTALL_CONFIG "${IIO_DASHBOARD_INSTALL_CONFIG}")
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
install(CODE "${IIO_DASHBOARD_INSTALL_CONFIG}")

# The Debian architecture: CPack would otherwise stamp the build host's. The
# toolchain file sets it for the armhf cross build; another cross toolchain
# (a Yocto/OE SDK's) gets it from the target processor; a native build asks dpkg.
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  if(CMAKE_CROSSCOMPILING)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)")
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
    else()
      message(WARNING "Set CPACK_DEBIAN_PACKAGE_ARCHITECTURE to the target's Debian architecture")
    endif()
  else()
    find_program(DPKG_EXECUTABLE dpkg)
    if(DPKG_EXECUTABLE)
      execute_process(COMMAND ${DPKG_EXECUTABLE} --print-architecture
                      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
  endif()
endif()

# dpkg-shlibdeps needs the target's libraries registered with dpkg (a Debian
# host, natively or with multiarch); elsewhere, as with an OE SDK's sysroot,
# turn it off and the libraries are named here instead.
option(IIO_DASHBOARD_DEB_SHLIBDEPS "Find the package's library dependencies with dpkg-shlibdeps" ON)
# Qt 6 keeps its platform plugins apart from the Gui library: eglfs in
# libqt6opengl6, linuxfb (and xcb) in qt6-qpa-plugins; libqt5gui5 has them all.
if(QT_MAJOR_VERSION EQUAL 5)
  set(IIO_DASHBOARD_QML_DEPENDS
      "qml-module-qtquick2, qml-module-qtquick-window2, qml-module-qtquick-controls2, qml-module-qtquick-templates2, qml-module-qtcharts")
  set(IIO_DASHBOARD_QT_LIBRARY_DEPENDS
      "libqt5core5a (>= 5.15), libqt5gui5 | libqt5gui5-gles, libqt5widgets5, libqt5qml5, libqt5quick5 | libqt5quick5-gles, libqt5quickcontrols2-5, libqt5charts5")
  set(IIO_DASHBOARD_WAYLAND_PLUGIN qtwayland5)
else()
  set(IIO_DASHBOARD_QML_DEPENDS
      "qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, qml6-module-qtcharts, libqt6opengl6, qt6-qpa-plugins")
  set(IIO_DASHBOARD_QT_LIBRARY_DEPENDS
      "libqt6core6 (>= 6.4), libqt6gui6, libqt6widgets6, libqt6qml6, libqt6quick6, libqt6quickcontrols2-6, libqt6charts6")
  set(IIO_DASHBOARD_WAYLAND_PLUGIN qt6-wayland)
endif()
# Without dpkg-shlibdeps (dpkg-dev) cpack would leave every library out of
# Depends, and the package would install without its Qt: the fixed list
# stands in then.
if(IIO_DASHBOARD_DEB_SHLIBDEPS)
  find_program(IIO_DASHBOARD_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT IIO_DASHBOARD_DPKG_SHLIBDEPS)
    message(STATUS "No dpkg-shlibdeps (dpkg-dev: scripts/install-deps --package): "
                   "the .deb names its Qt libraries from a fixed list")
  endif()
endif()
if(IIO_DASHBOARD_DEB_SHLIBDEPS AND IIO_DASHBOARD_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${IIO_DASHBOARD_QML_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${IIO_DASHBOARD_QML_DEPENDS}, ${IIO_DASHBOARD_QT_LIBRARY_DEPENDS}")
endif()

# The maintainer scripts create the unit's account with systemd-sysusers, or
# with adduser where there is no systemd: adduser is always there to fall
# back on.
string(PREPEND CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, ")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME iio-dashboard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${IIO_DASHBOARD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-screen Qt Quick dashboard for IIO accelerometer and ADC")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the LSM6DS3 accelerometer's X/Y/Z as a rolling chart and a pie,\n"
    "and the live FFT spectrum of the SoC ADC, read through Linux IIO.\n"
    "A systemd unit (iio-dashboard.service, disabled) starts it at boot,\n"
    "sandboxed, as the system account iio-dashboard.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Wayland needs Qt's plugin for it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "${IIO_DASHBOARD_WAYLAND_PLUGIN}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/conffiles
    ${PROJECT_SOURCE_DIR}/packaging/postinst
    ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
