# On Windows libzip and libarchive are static libraries (scripts/windows-archive-libs.sh), and a
# static library names nothing it needs: zlib, bzip2 and liblzma follow them when linked. zlib is
# Debian's static one for MinGW, not its DLL, for whatever else links it too: included before any
# other find_package(ZLIB). archive.h is told not to declare its functions as a DLL's; a static
# libzip's zipconf.h defines ZIP_STATIC itself. Included once both are found.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(LibLZMA REQUIRED)
foreach(target IN ITEMS LibZip::LibZip LibArchive::LibArchive)
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                 ZLIB::ZLIB BZip2::BZip2 LibLZMA::LibLZMA)
endforeach()
set_property(TARGET LibArchive::LibArchive APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
             LIBARCHIVE_STATIC)
