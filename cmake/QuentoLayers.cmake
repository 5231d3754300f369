# One folder = one library = one layer.
#
# quento_layer(name FOLDER folder [SOURCES ...] [DEPENDS ...]) makes the
# library of a folder: a static library of its sources, or a header-only one
# without them. Its public headers, the .h files directly in the folder, are
# reachable as "folder/name.h" from the libraries that link it; its detail/
# folder is reachable from its own sources alone. So an include of another
# library's detail/ header, or of a library that is not linked, does not
# compile. (Tests see the whole tree.)
#
# The build keeps two include roots per library, made of links into the
# source tree: include/<name>/<folder>/<header> for each public header, and
# private/<name>/<folder>, the whole folder, for the library's own sources.
function(quento_layer name)
  cmake_parse_arguments(L "" "FOLDER" "SOURCES;DEPENDS" ${ARGN})
  set(folder ${PROJECT_SOURCE_DIR}/${L_FOLDER})
  set(public ${PROJECT_BINARY_DIR}/include/${name})
  set(private ${PROJECT_BINARY_DIR}/private/${name})
  file(REMOVE_RECURSE ${public} ${private})
  file(MAKE_DIRECTORY ${public}/${L_FOLDER})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.h)
  foreach(header IN LISTS headers)
    file(CREATE_LINK ${folder}/${header} ${public}/${L_FOLDER}/${header} SYMBOLIC)
  endforeach()
  get_filename_component(private_parent ${private}/${L_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${private_parent})
  file(CREATE_LINK ${folder} ${private}/${L_FOLDER} SYMBOLIC)

  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PRIVATE ${private} PUBLIC ${public})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS} PRIVATE quento_warnings)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${public})
    target_link_libraries(${name} INTERFACE ${L_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY QUENTO_LAYERS "${name}")
  set_property(GLOBAL PROPERTY QUENTO_LAYER_${name} "${L_FOLDER};${L_DEPENDS}")
endfunction()

# Writes the libraries, their folders and what each links, one library a
# line ("name folder dependency..."), for the test that holds the includes
# to them.
function(quento_write_layers file)
  get_property(layers GLOBAL PROPERTY QUENTO_LAYERS)
  set(text "")
  foreach(name IN LISTS layers)
    get_property(entry GLOBAL PROPERTY QUENTO_LAYER_${name})
    list(POP_FRONT entry folder)
    set(line "${name} ${folder}")
    foreach(dependency IN LISTS entry)
      if(dependency IN_LIST layers)
        string(APPEND line " ${dependency}")
      endif()
    endforeach()
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
