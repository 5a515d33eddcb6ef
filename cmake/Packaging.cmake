# Installs the program with its sample database, menu entry, icons and AppStream data, and makes
# a Debian package of them (cpack -G DEB). Included only when the Qt program is built.

set(VARMELIK_APP_ID "example.varmelik.Cheats")
set(VARMELIK_PACKAGE_NAME "varmelik-cheats")

if(WIN32)
    # The program reads "files" from its working directory; a shortcut starts it next to the .exe.
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/files DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(CPACK_GENERATOR ZIP)
elseif(UNIX AND NOT APPLE)
    # The installed data are read-only for users; the menu entry starts the program here so
    # that the sample database is found as ./files.
    set(VARMELIK_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/${VARMELIK_PACKAGE_NAME})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/files
            DESTINATION ${CMAKE_INSTALL_DATADIR}/${VARMELIK_PACKAGE_NAME}
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
            DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)

    set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${VARMELIK_APP_ID}.desktop.in
                   ${packaging_out}/${VARMELIK_APP_ID}.desktop @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${VARMELIK_APP_ID}.metainfo.xml.in
                   ${packaging_out}/${VARMELIK_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${packaging_out}/${VARMELIK_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${packaging_out}/${VARMELIK_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    varmelik_icon_sizes(theme_sizes hicolor)
    foreach(size IN LISTS theme_sizes)
        install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/varmelik-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${VARMELIK_APP_ID}.png)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/varmelik.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${VARMELIK_APP_ID}.svg)

    # What Debian asks of every package: a copyright file, a compressed changelog and manual.
    set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${VARMELIK_PACKAGE_NAME})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${packaging_out}/copyright @ONLY)
    install(FILES ${packaging_out}/copyright DESTINATION ${doc_dir})
    find_program(VARMELIK_GZIP gzip REQUIRED)
    set(compressed "")
    foreach(name IN ITEMS changelog ${VARMELIK_PACKAGE_NAME}.1)
        configure_file(${PROJECT_SOURCE_DIR}/packaging/${name}.in ${packaging_out}/${name} @ONLY)
        # -n leaves the time stamp out, so the package's bytes do not depend on the build time.
        add_custom_command(OUTPUT ${packaging_out}/${name}.gz
                           COMMAND ${VARMELIK_GZIP} -9nkf ${name}
                           WORKING_DIRECTORY ${packaging_out}
                           DEPENDS ${packaging_out}/${name}
                           VERBATIM)
        list(APPEND compressed ${packaging_out}/${name}.gz)
    endforeach()
    add_custom_target(varmelik_package_docs ALL DEPENDS ${compressed})
    install(FILES ${packaging_out}/changelog.gz DESTINATION ${doc_dir})
    install(FILES ${packaging_out}/${VARMELIK_PACKAGE_NAME}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME ${VARMELIK_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Varmelik")
set(CPACK_PACKAGE_CONTACT "Varmelik <${VARMELIK_MAIL}>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Offline browser of video-game cheat codes")
# Line breaks as Debian shows them: control file lines stay under 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Varmelik Cheats lists cheat codes, tips and secrets for games on many\n"
    "platforms, read from a local folder of text files. A sample database is\n"
    "included; the menu entry starts the program where it is installed.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${VARMELIK_PRODUCT_URL})
set(CPACK_STRIP_FILES ON)
# The configured menu entry names the install prefix, so the package must install there too.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's "games" section is for games themselves; the menu entry still files it under Game.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Varmelik <${VARMELIK_MAIL}>")
# dpkg-shlibdeps finds the Qt libraries the program links; the platform plugin, the fonts the
# windows were laid out in and Qt's translation of its own texts (buttons, context menus) are
# loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, qt6-translations-l10n")

include(CPack)
