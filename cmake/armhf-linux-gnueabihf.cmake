# SPDX-License-Identifier: GPL-3.0-or-later
# Cross toolchain for the board (Cortex-A7, hard-float VFPv4/NEON) on a Debian
# build host with multiarch:
#
#   dpkg --add-architecture armhf && apt-get update
#   apt-get install crossbuild-essential-armhf qemu-user-static \
#       qtbase5-dev:armhf qtdeclarative5-dev:armhf qtquickcontrols2-5-dev:armhf libqt5charts5-dev:armhf
#   (scripts/install-deps --cross does this)
#
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/armhf-linux-gnueabihf.cmake
#
# The armhf libraries live beside the host's in /usr/lib/arm-linux-gnueabihf,
# so the "sysroot" is the host root itself: CMake finds Qt's armhf package
# configuration through CMAKE_LIBRARY_ARCHITECTURE, which it reads off the
# cross compiler. Qt's configuration points moc and rcc at /usr/lib/qt5/bin,
# where the host's own (x86) tools from qtbase5-dev-tools live; those are the
# ones that run during the build (qtbase5-dev-tools is Multi-Arch: foreign, so
# its armhf build would replace the host's).
#
# Qt 6 the same way: QT_MAJOR_VERSION=6 scripts/install-deps --cross installs
# the :armhf Qt 6 set, and -DQT_MAJOR_VERSION=6 builds against it; its package
# configuration points at /usr/lib/qt6/libexec, where the host's tools from
# qt6-base-dev-tools and qt6-declarative-dev-tools (Multi-Arch: foreign) live.
#
# A Yocto/OE SDK brings its own toolchain file (OE_CMAKE_TOOLCHAIN_FILE, set by
# its environment-setup script) and its own host moc/rcc; use that one instead
# of this file.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(ARMHF_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${ARMHF_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ARMHF_TRIPLET}-g++)

# The board's CPU; CFLAGS/CXXFLAGS from the environment are kept beside it.
set(ARMHF_CPU_FLAGS "-mcpu=cortex-a7 -mfpu=neon-vfpv4 -mfloat-abi=hard")
set(CMAKE_C_FLAGS_INIT "${ARMHF_CPU_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${ARMHF_CPU_FLAGS}")

# pkg-config (CMake's FindPkgConfig, for fuse3) reads the target's .pc files
# only: with the host's, the build would take the host's headers and flags
# (the host's libfuse3-dev, for one, while the armhf libfuse3 is missing). The
# board tool then builds without FUSE, with plain files, unless
# libfuse3-dev:armhf is installed. A PKG_CONFIG_LIBDIR in the environment wins.
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${ARMHF_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
endif()

# Libraries, headers and packages: the cross toolchain's own
# /usr/arm-linux-gnueabihf first, then the host root, where CMake looks in the
# target's multiarch folders (lib/arm-linux-gnueabihf) and never in the host's
# (lib/x86_64-linux-gnu). Programs: the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${ARMHF_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the armhf test executables through user-mode emulation. The
# dynamic loader and libc must be libc6:armhf's, which the armhf Qt libraries
# were built with: with multiarch they sit in the host root (/lib/ld-linux-armhf.so.3).
# The cross toolchain's copies in /usr/arm-linux-gnueabihf are an older glibc
# build; emulated programs mixing the two crash. QEMU_LD_PREFIX in the
# environment (another root with the target's libraries) wins.
if(DEFINED ENV{QEMU_LD_PREFIX})
  set(ARMHF_QEMU_PREFIX $ENV{QEMU_LD_PREFIX})
elseif(EXISTS /lib/ld-linux-armhf.so.3)
  set(ARMHF_QEMU_PREFIX /)
else()
  set(ARMHF_QEMU_PREFIX /usr/${ARMHF_TRIPLET})
endif()
# The emulated CPU is the board's, so an instruction it lacks traps in the tests.
find_program(ARMHF_QEMU NAMES qemu-arm-static qemu-arm)
if(ARMHF_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARMHF_QEMU} -cpu cortex-a7 -L ${ARMHF_QEMU_PREFIX})
endif()

# The Debian architecture of the packages this build makes.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf CACHE STRING "Debian architecture of the package")
