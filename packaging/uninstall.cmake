# cmake -DMANIFEST=.../install_manifest.txt -P uninstall.cmake: removes every
# file the manifest lists and the program's own directories it emptied; a
# directory that still holds anything (a user's data, say) stays.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} fehlt: erst cmake --install ausführen, dann uninstall.")
endif()
file(STRINGS "${MANIFEST}" installed)
set(directories)
foreach(file IN LISTS installed)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Entferne ${file}")
    file(REMOVE "${file}")
    get_filename_component(directory "${file}" DIRECTORY)
    list(APPEND directories "${directory}")
  endif()
endforeach()
# The program's own directories (share/wortfix/master, share/doc/wortfix)
# go when the uninstall emptied them; shared ones (bin, man1) stay, and so
# does share/wortfix when it holds anything: with the prefix ~/.local it is
# the per-user data directory.
list(REMOVE_DUPLICATES directories)
list(SORT directories ORDER DESCENDING)
foreach(directory IN LISTS directories)
  while(IS_DIRECTORY "${directory}" AND directory MATCHES "/wortfix(/master)?$")
    file(GLOB left "${directory}/*" "${directory}/.*")
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE "${directory}")
    message(STATUS "Entferne leeres Verzeichnis ${directory}")
    get_filename_component(directory "${directory}" DIRECTORY)
  endwhile()
endforeach()
