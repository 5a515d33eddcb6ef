# varmelik_icon_sizes(<variable> [ico|hicolor])
# Sets <variable> to the sizes resources/icons/sizes.txt lists, all of them or those it marks with
# the word given.
set(VARMELIK_ICON_SIZES_FILE ${PROJECT_SOURCE_DIR}/resources/icons/sizes.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${VARMELIK_ICON_SIZES_FILE})

function(varmelik_icon_sizes variable)
    file(STRINGS ${VARMELIK_ICON_SIZES_FILE} lines REGEX "^[0-9]")
    set(sizes "")
    foreach(line IN LISTS lines)
        string(REGEX MATCHALL "[^ \t]+" words "${line}")
        list(POP_FRONT words size)
        if(ARGC EQUAL 1 OR ARGV1 IN_LIST words)
            list(APPEND sizes ${size})
        endif()
    endforeach()
    set(${variable} ${sizes} PARENT_SCOPE)
endfunction()
