# Installing the game: the two programs, the cartridge image (when it has been built), the
# launcher entry, icons, AppStream metadata, man pages and the package documents; and the
# packages made from them: a .deb of the game, a .zip of the cartridge image for flash-cart
# users (cpack -G DEB, cpack -G ZIP in the build directory; scripts/release.sh makes both).
include(GNUInstallDirs)

set(PWO_ID org.plinthwaveorchid.plinthwaveorchid)
# The address the title page shows.
set(PWO_HOMEPAGE https://example.org/plinthwaveorchid)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)
set(cartridge_image ${NDS_CARTRIDGE_DIR}/plinthwaveorchid.nds)

# Icons from the cartridge banner's art and its smaller drawings.
add_executable(mkicons tools/mkicons.cpp)
target_link_libraries(mkicons PRIVATE art files)
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_files "")
foreach(size ${icon_sizes})
    list(APPEND icon_files ${generated}/plinthwaveorchid-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
    COMMAND mkicons ${generated} ${icon_sizes}
    DEPENDS mkicons
    COMMENT "Drawing the icons"
    VERBATIM)

# Text files that carry the version, and the compressed ones Debian expects.
foreach(file man/plinthwaveorchid.6 man/plinthwaveorchid-headless.6 changelog
        ${PWO_ID}.metainfo.xml copying-to-a-card.txt README copyright)
    if(EXISTS ${packaging}/${file}.in)
        configure_file(${packaging}/${file}.in ${generated}/${file} @ONLY)
    else()
        configure_file(${packaging}/${file} ${generated}/${file} @ONLY)
    endif()
endforeach()
set(compressed "")
foreach(file man/plinthwaveorchid.6 man/plinthwaveorchid-headless.6 changelog)
    add_custom_command(OUTPUT ${generated}/${file}.gz
        COMMAND gzip -9nfk ${generated}/${file}
        DEPENDS ${generated}/${file}
        VERBATIM)
    list(APPEND compressed ${generated}/${file}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${icon_files} ${compressed})

# Games go to games/ (/usr/games on Debian, on every user's PATH there).
set(PWO_GAMES_DIR games CACHE STRING "Where the programs are installed, below the prefix")
install(TARGETS plinthwaveorchid plinthwaveorchid-headless
    RUNTIME DESTINATION ${PWO_GAMES_DIR} COMPONENT game)
install(FILES ${cartridge_image} OPTIONAL
    DESTINATION ${CMAKE_INSTALL_DATADIR}/plinthwaveorchid COMPONENT game)
install(FILES ${packaging}/${PWO_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${generated}/${PWO_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(size ${icon_sizes})
    install(FILES ${generated}/plinthwaveorchid-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME plinthwaveorchid.png COMPONENT game)
endforeach()
install(FILES ${generated}/man/plinthwaveorchid.6.gz ${generated}/man/plinthwaveorchid-headless.6.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${generated}/README ${generated}/changelog.gz ${generated}/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)

# The flash-cart archive: the image, how to copy it to a card and the licence, at the top of
# the .zip. Only the archive installs these.
install(FILES ${cartridge_image} OPTIONAL DESTINATION . COMPONENT card EXCLUDE_FROM_ALL)
install(FILES ${generated}/copying-to-a-card.txt DESTINATION . RENAME README.txt
    COMPONENT card EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt
    COMPONENT card EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME plinthwaveorchid)
set(CPACK_PACKAGE_VENDOR "The plinthwaveorchid developers")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PWO_HOMEPAGE})
set(CPACK_PACKAGE_CONTACT
    "plinthwaveorchid maintainers <maintainers@users.noreply.c-seed-13930266.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "walk a robot over a field of strange things to find the kitten")
set(CPACK_PACKAGE_INSTALL_DIRECTORY plinthwaveorchid)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/CPackPerGenerator.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME plinthwaveorchid)
set(CPACK_DEBIAN_GAME_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Under Wayland the window's title bar and borders are drawn by a libdecor plugin; without one
# the window has none and cannot be moved.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "You are a robot on a field of random symbols in random colours. One of
them is the kitten; every other one is a thing with a description of its
own, shown when you bump into it. Find the kitten and a short scene plays,
then a new field is laid out.

The game was made for the Nintendo DS; this package plays it in a window on
a model of the device, with the keyboard or a gamepad, and holds the
cartridge image too.")

set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_CARD_FILE_NAME plinthwaveorchid-${PROJECT_VERSION}-nds)
include(CPack)
