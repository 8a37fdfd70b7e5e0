# The headers a host sees: the public header and every project header it includes, followed
# through the quoted includes (each names its file from the source root). Computed when
# installing, so that the installed set follows the public header's includes without a list to
# keep beside them.
cmake_policy(VERSION 3.25)  # also when read by the install script, which sets no policies

function(zorbel_public_headers source_dir header result)
  set(found ${header})
  set(pending ${header})
  while(pending)
    list(POP_FRONT pending current)
    file(STRINGS "${source_dir}/${current}" lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      if(NOT included IN_LIST found)
        list(APPEND found ${included})
        list(APPEND pending ${included})
      endif()
    endforeach()
  endwhile()
  list(SORT found)
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Installs those headers below destination, each at its path from the source root.
function(zorbel_install_public_headers source_dir header destination)
  if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  zorbel_public_headers("${source_dir}" ${header} headers)
  foreach(path IN LISTS headers)
    get_filename_component(folder ${path} DIRECTORY)
    file(INSTALL "${source_dir}/${path}" DESTINATION "${destination}/${folder}")
  endforeach()
endfunction()
