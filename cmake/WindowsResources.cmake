# The program's Windows resources (resources/varmelik.rc): the icon, the version details and the
# manifest, compiled once into varmelik_windows_resources, which the program links and the
# resource test reads back under Wine (tests/windows_resources_test.cpp). Needs no Qt, so the
# catalogue's Windows build checks them too.
enable_language(RC)

# The icon from the PNGs in resources/icons, one image per size marked "ico" in sizes.txt; a size
# of 256 px or more is kept as PNG, as Windows reads it. The installer takes the same file from
# the build folder.
find_program(VARMELIK_ICOTOOL icotool REQUIRED)  # icoutils
set(VARMELIK_ICO_FILE ${PROJECT_BINARY_DIR}/varmelik.ico)
varmelik_icon_sizes(ico_sizes ico)
set(ico_arguments "")
set(ico_images "")
foreach(size IN LISTS ico_sizes)
    set(image ${PROJECT_SOURCE_DIR}/resources/icons/varmelik-${size}.png)
    if(size GREATER_EQUAL 256)
        list(APPEND ico_arguments -r)
    endif()
    list(APPEND ico_arguments ${image})
    list(APPEND ico_images ${image})
endforeach()
add_custom_command(OUTPUT ${VARMELIK_ICO_FILE}
    COMMAND ${VARMELIK_ICOTOOL} -c -o ${VARMELIK_ICO_FILE} ${ico_arguments}
    DEPENDS ${ico_images} ${VARMELIK_ICON_SIZES_FILE}
    COMMENT "Making varmelik.ico"
    VERBATIM)

set(rc_file ${PROJECT_SOURCE_DIR}/resources/varmelik.rc)
add_library(varmelik_windows_resources OBJECT ${rc_file} ${VARMELIK_ICO_FILE})
# The rc names the icon as "varmelik.ico", found in the build folder. windres reports no
# dependencies, so a changed icon or manifest is named here.
target_include_directories(varmelik_windows_resources PRIVATE ${PROJECT_BINARY_DIR})
set_source_files_properties(${rc_file} PROPERTIES
    OBJECT_DEPENDS "${VARMELIK_ICO_FILE};${PROJECT_SOURCE_DIR}/resources/varmelik-cheats.exe.manifest")
