# Run by CPack on the staged tree just before it is packed. The folders become rwxr-xr-x whatever
# the umask of the build (dpkg-buildpackage sets 022 for the same reason): dpkg makes a folder the
# machine lacks, such as /usr/share/icons/hicolor/scalable/apps, with its mode in the package.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
