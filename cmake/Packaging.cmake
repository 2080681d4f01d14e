# Install layout and the Debian package (cpack -G DEB in the build folder).
#
# The package holds the executable, a systemd unit that starts it at boot
# (installed disabled) and the unit's environment file. Its dependencies are the
# shared libraries the executable links (found by dpkg-shlibdeps) and the QML
# modules the engine loads at run time, which no linker sees.

include(GNUInstallDirs)

# Where the unit finds the executable: the packages install under /usr.
set(IIO_DASHBOARD_PACKAGE_PREFIX /usr)
set(IIO_DASHBOARD_EXECUTABLE ${IIO_DASHBOARD_PACKAGE_PREFIX}/${CMAKE_INSTALL_BINDIR}/iio-dashboard)
configure_file(${PROJECT_SOURCE_DIR}/packaging/iio-dashboard.service.in
               ${PROJECT_BINARY_DIR}/packaging/iio-dashboard.service @ONLY)

install(FILES ${PROJECT_BINARY_DIR}/packaging/iio-dashboard.service
        DESTINATION lib/systemd/system)
# /etc, also when the prefix is /usr (GNUInstallDirs' rule for system prefixes).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/iio-dashboard.env
        DESTINATION /etc/default
        RENAME iio-dashboard)

# The Debian architecture: the toolchain file sets it for a cross build (CPack
# would otherwise stamp the build host's); a native build asks dpkg.
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  find_program(DPKG_EXECUTABLE dpkg)
  if(DPKG_EXECUTABLE AND NOT CMAKE_CROSSCOMPILING)
    execute_process(COMMAND ${DPKG_EXECUTABLE} --print-architecture
                    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  else()
    message(WARNING "Set CPACK_DEBIAN_PACKAGE_ARCHITECTURE for the target's Debian architecture")
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME iio-dashboard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "IIO dashboard developers <iio-dashboard@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-screen Qt Quick dashboard for IIO accelerometer and ADC")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the LSM6DS3 accelerometer's X/Y/Z as a rolling chart and a pie,\n"
    "and the live FFT spectrum of the SoC ADC, read through Linux IIO.\n"
    "A systemd unit (iio-dashboard.service, disabled) starts it at boot.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${IIO_DASHBOARD_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml-module-qtquick2, qml-module-qtquick-window2, qml-module-qtquick-controls2, qml-module-qtquick-templates2, qml-module-qtcharts")
# Wayland needs Qt's plugin for it; eglfs and linuxfb come with libqt5gui5.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qtwayland5")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/conffiles
    ${PROJECT_SOURCE_DIR}/packaging/postinst
    ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
