# The packages' build, as a distribution builds its own: the same bytes from one commit in any
# folder (given the commit's time as SOURCE_DATE_EPOCH, which scripts/package.sh sets), and on
# Linux hardened as dpkg-buildflags hardens a Debian package.

# Paths in the objects name the source folder, and the build folders inside it, from its root.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(WIN32)
    # No time stamp in the PE header, where ld writes the link's time (or SOURCE_DATE_EPOCH).
    add_link_options(-Wl,--no-insert-timestamp)
    return()
endif()

# The system's hardening (hardening=+all): fortified functions, a strong stack protector, relro and
# bind-now; PIE is the compiler's default, which dpkg-buildflags leaves as it is. The build type
# chooses optimisation and debug information, and the source folder's paths are mapped above.
find_program(TEXTOUT_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT TEXTOUT_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "TEXTOUT_DISTRIBUTION_BUILD takes its hardening flags from dpkg-buildflags (package dpkg-dev), which is missing")
endif()
function(textout_dpkg_buildflags name out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${TEXTOUT_DPKG_BUILDFLAGS} --get ${name}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()
textout_dpkg_buildflags(CPPFLAGS cppflags)
textout_dpkg_buildflags(CXXFLAGS cxxflags)
textout_dpkg_buildflags(LDFLAGS ldflags)
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
