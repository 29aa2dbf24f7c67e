# Header-only libraries from Debian's packages. A cross build finds no package of
# them for its target, yet the build machine's headers serve it as well: they are
# reached through a folder of their own, so that the host's other headers never
# stand in for the target's.
#   hexloom_host_headers(TARGET FOLDER HEADER): TARGET includes FOLDER/HEADER.
function(hexloom_host_headers target folder header)
  string(MAKE_C_IDENTIFIER "${folder}" name)
  find_path(${name}_HOST_INCLUDE_DIR ${folder}/${header} PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(link_folder ${CMAKE_CURRENT_BINARY_DIR}/${name}-include)
  file(MAKE_DIRECTORY ${link_folder})
  file(CREATE_LINK ${${name}_HOST_INCLUDE_DIR}/${folder} ${link_folder}/${folder} SYMBOLIC)
  target_include_directories(${target} SYSTEM PRIVATE ${link_folder})
endfunction()
