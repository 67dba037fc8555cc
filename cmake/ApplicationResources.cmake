# What an executable carries besides its code, on each system:
#
#     application_resources(target NAME name VERSION x.y.z COPYRIGHT text ICO file.ico PNG files.png...)
#
# Windows: an icon, a manifest and version information, from the templates of the Win32 backend.
# Linux: the PNGs (the icon in several sizes) as the Qt resources ":/application-icon/<file name>",
# which the Qt backend gives its windows.
function(application_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;VERSION;COPYRIGHT;ICO" "PNG")
    if(WIN32)
        set(APP_NAME ${arg_NAME})
        set(APP_VERSION ${arg_VERSION})
        set(APP_COPYRIGHT ${arg_COPYRIGHT})
        set(APP_ICON ${arg_ICO})
        # The binary forms of a version have four parts.
        string(REPLACE "." ";" parts "${arg_VERSION}.0.0.0")
        list(SUBLIST parts 0 4 parts)
        list(JOIN parts "." APP_VERSION_QUAD)
        list(JOIN parts "," APP_VERSION_COMMAS)
        set(templates ${PROJECT_SOURCE_DIR}/platform/window/win32)
        set(APP_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
        configure_file(${templates}/Application.manifest.in ${APP_MANIFEST} @ONLY)
        configure_file(${templates}/Application.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
        target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
        # windres reads the files the script names when it compiles.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
                                    OBJECT_DEPENDS "${APP_MANIFEST};${arg_ICO}")
    else()
        find_package(Qt6 REQUIRED COMPONENTS Core)
        foreach(png ${arg_PNG})
            get_filename_component(name ${png} NAME)
            set_source_files_properties(${png} PROPERTIES QT_RESOURCE_ALIAS ${name})
        endforeach()
        # Format 1 leaves out the files' times, which nothing reads: the program is then the same
        # from any checkout, whenever its files were written.
        qt_add_resources(${target} application_icon PREFIX /application-icon FILES ${arg_PNG}
                         OPTIONS --format-version 1)
    endif()
endfunction()
