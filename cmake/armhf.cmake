# Cross build for 32-bit ARM boards (Debian's armhf: ARMv7, hard float) with NEON. The one
# command, scripts/build-armhf.sh, runs these:
#   scripts/setup-armhf.sh
#   cmake -S . -B build/armhf -G Ninja --toolchain cmake/armhf.cmake -DPOCKETRON_BENCH=OFF
#   cmake --build build/armhf && (cd build/armhf && cpack -G DEB)
# The libraries come from a sysroot of Debian's armhf packages (scripts/setup-armhf.sh makes
# one in /var/cache/pocketron/armhf-sysroot; POCKETRON_ARMHF_SYSROOT names another). Test
# programs run under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

# Kept in the cache, so that a later run of cmake (or ninja's) finds the same sysroot.
if(NOT POCKETRON_ARMHF_SYSROOT)
  if(DEFINED ENV{POCKETRON_ARMHF_SYSROOT})
    set(sysroot $ENV{POCKETRON_ARMHF_SYSROOT})
  else()
    set(sysroot /var/cache/pocketron/armhf-sysroot)
  endif()
  set(POCKETRON_ARMHF_SYSROOT ${sysroot} CACHE PATH "the armhf sysroot")
endif()
set(CMAKE_SYSROOT ${POCKETRON_ARMHF_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${POCKETRON_ARMHF_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${POCKETRON_ARMHF_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${POCKETRON_ARMHF_SYSROOT}/usr/lib/arm-linux-gnueabihf/pkgconfig:${POCKETRON_ARMHF_SYSROOT}/usr/share/pkgconfig")

# The boards this targets (Cortex-A7/A8/A9) all have NEON; the fast kernels use it. GCC notes
# that passing some structures changed in GCC 7.1; everything here is built by one compiler.
set(CMAKE_C_FLAGS_INIT "-mfpu=neon -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-mfpu=neon -Wno-psabi")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L ${POCKETRON_ARMHF_SYSROOT})

# The Debian architecture of the packages cpack makes here.
set(POCKETRON_DEB_ARCH armhf)
