# What `cmake --install` puts where, and the packages CPack makes of it: a Debian package on Linux
# (cpack -G DEB), a zip on Windows (cpack -G ZIP).
include(GNUInstallDirs)

# The AppStream id; the desktop entry is named after the program, as the window says it is.
set(TEXTOUT_APP_ID io.github.textout.TextOut)
# The icon: textout.svg and textout-<N>.png for each size below.
set(TEXTOUT_ICON_DIR ${PROJECT_SOURCE_DIR}/app/icons CACHE PATH "Folder holding textout.svg and textout-<N>.png")
set(TEXTOUT_ICON_SIZES 16 24 32 48 64 128 256)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

set(CPACK_PACKAGE_NAME textout)
set(CPACK_PACKAGE_VENDOR "The textout developers")
set(CPACK_PACKAGE_CONTACT "The textout developers <textout@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "watch ten threads write into one text box")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${packaging}/description.txt)
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/textout/textout)

if(WIN32)
    # A folder to unpack anywhere: the program, and for its readers text files with CR LF. CPack
    # leaves the exe as it is: the release exe is stripped as it is linked, and strip would write
    # the time into its header.
    install(TARGETS textout RUNTIME DESTINATION .)
    configure_file(${packaging}/README-Windows.txt README.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME textout-${PROJECT_VERSION}-win32)
else()
    install(TARGETS textout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Stripped, as Debian strips its programs, of the compilers' version notes too.
    set(CPACK_STRIP_FILES ON)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/textout\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    # The menu entry starts the program through a launcher that gives it a working folder of its
    # own: a menu would start it in the home folder, where its Log.txt would replace the user's.
    # Both name installed paths, which are known only when installing: CPack installs under a
    # prefix of its own (/usr), whatever the build's.
    set(launcher ${CMAKE_INSTALL_LIBEXECDIR}/textout/start-in-state-folder)
    install(CODE "
        set(CMAKE_INSTALL_FULL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        set(TEXTOUT_MENU_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${launcher}\")
        configure_file(${packaging}/start-in-state-folder.in ${CMAKE_CURRENT_BINARY_DIR}/start-in-state-folder @ONLY)
        configure_file(${packaging}/textout.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/textout.desktop @ONLY)")
    get_filename_component(launcher_dir ${launcher} DIRECTORY)
    install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/start-in-state-folder DESTINATION ${launcher_dir})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/textout.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${packaging}/${TEXTOUT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # Without the icon's files the program builds and installs all the same, only without an icon.
    set(icons ${TEXTOUT_ICON_DIR}/textout.svg)
    foreach(size ${TEXTOUT_ICON_SIZES})
        list(APPEND icons ${TEXTOUT_ICON_DIR}/textout-${size}.png)
    endforeach()
    set(missing_icons "")
    foreach(icon ${icons})
        if(NOT EXISTS ${icon})
            list(APPEND missing_icons ${icon})
        endif()
    endforeach()
    set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    if(missing_icons)
        list(JOIN missing_icons ", " missing_icons)
        message(WARNING "No icon is installed, for want of ${missing_icons} (TEXTOUT_ICON_DIR names their folder)")
    else()
        install(FILES ${TEXTOUT_ICON_DIR}/textout.svg DESTINATION ${hicolor}/scalable/apps)
        foreach(size ${TEXTOUT_ICON_SIZES})
            install(FILES ${TEXTOUT_ICON_DIR}/textout-${size}.png DESTINATION ${hicolor}/${size}x${size}/apps
                    RENAME textout.png)
        endforeach()
    endif()

    # The manual page and the changelog, compressed as Debian keeps them.
    function(textout_gzip source compressed)
        add_custom_command(OUTPUT ${compressed} COMMAND gzip -9 -n -c ${source} > ${compressed} DEPENDS ${source}
                           COMMENT "Compressing ${source}")
    endfunction()
    configure_file(${packaging}/textout.1.in textout.1 @ONLY)
    set(man ${CMAKE_CURRENT_BINARY_DIR}/textout.1.gz)
    set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
    textout_gzip(${CMAKE_CURRENT_BINARY_DIR}/textout.1 ${man})
    textout_gzip(${packaging}/changelog ${changelog})
    add_custom_target(textout_compressed_docs ALL DEPENDS ${man} ${changelog})
    install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # The licence in Debian's machine-readable form: its text indented, blank lines as " .".
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
    string(REGEX REPLACE "\n$" "" licence "${licence}")
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " licence " ${licence}")
    configure_file(${packaging}/copyright.in copyright @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION devel)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # xmessage, with which the menu entry's launcher tells why the program cannot start.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS x11-utils)
endif()

# What a package holds, built without the tests: scripts/package.sh builds this, then runs CPack.
add_custom_target(package_contents)
add_dependencies(package_contents textout)
if(TARGET textout_compressed_docs)
    add_dependencies(package_contents textout_compressed_docs)
endif()

include(CPack)
