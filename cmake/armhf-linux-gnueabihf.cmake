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

# The cross compilers and binutils: arm-linux-gnueabihf-gcc, -g++, -strip,
# ... from PATH, or where ARMHF_CROSS_PREFIX in the environment says (a
# prefix such as /opt/gcc-arm/bin/arm-linux-gnueabihf-). Each tool is looked
# up on every configure and set in the cache, so that a configure that once
# ran without the cross toolchain leaves none of the host's binutils behind
# (cpack would then run the host's strip on the armhf binary, fail, and
# package it unstripped). Without the cross compiler the configure stops here.
if(DEFINED ENV{ARMHF_CROSS_PREFIX})
  set(ARMHF_CROSS_PREFIX "$ENV{ARMHF_CROSS_PREFIX}")
else()
  set(ARMHF_CROSS_PREFIX "${ARMHF_TRIPLET}-")
endif()
function(armhf_tool result tool)
  find_program(ARMHF_TOOL_PATH NAMES "${ARMHF_CROSS_PREFIX}${tool}" NO_CMAKE_FIND_ROOT_PATH)
  set(${result} "${ARMHF_TOOL_PATH}" PARENT_SCOPE)
  unset(ARMHF_TOOL_PATH CACHE)
endfunction()
armhf_tool(ARMHF_GCC gcc)
armhf_tool(ARMHF_GXX g++)
if(NOT ARMHF_GCC OR NOT ARMHF_GXX)
  message(FATAL_ERROR "The cross compiler ${ARMHF_CROSS_PREFIX}g++ (and -gcc) is not there. "
                      "scripts/install-deps --cross installs it (crossbuild-essential-armhf); "
                      "ARMHF_CROSS_PREFIX in the environment names another.")
endif()
set(CMAKE_C_COMPILER "${ARMHF_GCC}")
set(CMAKE_CXX_COMPILER "${ARMHF_GXX}")
foreach(tool ar ranlib strip nm objcopy objdump readelf addr2line ld)
  armhf_tool(path ${tool})
  if(NOT path)
    message(FATAL_ERROR "${ARMHF_CROSS_PREFIX}${tool} is not there: scripts/install-deps --cross installs it "
                        "(binutils-arm-linux-gnueabihf)")
  endif()
  if(tool STREQUAL "ld")
    set(var CMAKE_LINKER)
  else()
    string(TOUPPER "CMAKE_${tool}" var)
  endif()
  set(${var} "${path}" CACHE FILEPATH "${tool} of the armhf cross toolchain" FORCE)
endforeach()

# The board's CPU; CFLAGS/CXXFLAGS from the environment are kept beside it.
set(ARMHF_CPU_FLAGS "-mcpu=cortex-a7 -mfpu=neon-vfpv4 -mfloat-abi=hard")
# -Wno-psabi: GCC notes at every std::vector<long long> iterator passed by
# value that its passing changed in GCC 7.1; everything here is built by one
# compiler, and the notes would bury a real warning in the build's output.
set(CMAKE_C_FLAGS_INIT "${ARMHF_CPU_FLAGS} -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "${ARMHF_CPU_FLAGS} -Wno-psabi")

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
