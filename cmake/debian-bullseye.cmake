# Builds the Linux release over the Debian 11 root that scripts/release-env makes, with this
# machine's compiler: the programs then ask only for Debian 11's C library (glibc 2.31) and the
# SDL2, libepoxy and libmpg123 it ships, and run on every newer system.
if(DEFINED ENV{OMBREL_ROOTS})
    set(OMBREL_SYSROOT $ENV{OMBREL_ROOTS}/bullseye-build)
else()
    set(OMBREL_SYSROOT /var/cache/ombrel/bullseye-build)
endif()
if(NOT EXISTS ${OMBREL_SYSROOT}/.ombrel-recipe)
    message(FATAL_ERROR "no Debian 11 root in ${OMBREL_SYSROOT}: run scripts/release-env")
endif()

set(CMAKE_SYSROOT ${OMBREL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${OMBREL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${OMBREL_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    ${OMBREL_SYSROOT}/usr/lib/x86_64-linux-gnu/pkgconfig:${OMBREL_SYSROOT}/usr/share/pkgconfig)

# Debian's gcc reaches its start files and the C library by paths of its own, whatever the
# sysroot says; these send it to the root's. glibc 2.31 keeps threads in libpthread.
set(lib ${OMBREL_SYSROOT}/usr/lib/x86_64-linux-gnu)
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-B${lib}/ -L${lib} -pthread")
endforeach()

# Read by the top CMakeLists: the programs link cmake/glibc-2.31.c and the shared libgcc.
set(OMBREL_GLIBC_2_31 ON)
