# Run by `cmake --install` and CPack: makes the folder of the machine-wide settings store, owned by
# whoever installs (root for the package) with rwxr-xr-x, so every user reads the settings and only
# administrators change them.
#
# The programs have the folder's absolute path compiled in, so it is never moved under the prefix.
# With DESTDIR (staged installs, CPack) it is made at that path inside DESTDIR. Without DESTDIR it is
# made only when it lies under the prefix: `cmake --install build --prefix /tmp/x` must neither touch
# the real /var nor fail for want of rights there. A direct install elsewhere can leave it out, as
# zelmar run by an administrator makes it with the same rights on the first save of the settings.
set(dir "${ZELMAR_REGISTRY_DIR}")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  set(dir "$ENV{DESTDIR}${dir}")
else()
  cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${dir}" NORMALIZE underPrefix)
  if(NOT underPrefix)
    message(STATUS "Skipping the settings folder ${dir}: outside the prefix "
                   "${CMAKE_INSTALL_PREFIX} and no DESTDIR (zelmar run as administrator makes it)")
    return()
  endif()
endif()
message(STATUS "Installing: ${dir}")
file(MAKE_DIRECTORY "${dir}")
file(CHMOD "${dir}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
