# build/filesystem/deri7z is made from data/deri7z (copied as it is) plus
# whatever the generators under tools/ produce (fonts, images). Generators
# append their outputs to VELMORA_FS_OUTPUTS in cmake/fs-*.cmake files.
set(VELMORA_FS_DIR ${CMAKE_BINARY_DIR}/filesystem/deri7z)
file(GLOB_RECURSE VELMORA_FS_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/deri7z/*)
set(VELMORA_FS_OUTPUTS)
foreach(src ${VELMORA_FS_DATA})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/data/deri7z ${src})
  set(dst ${VELMORA_FS_DIR}/${rel})
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dst}
    DEPENDS ${src} VERBATIM)
  list(APPEND VELMORA_FS_OUTPUTS ${dst})
endforeach()
file(GLOB VELMORA_FS_GENERATORS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/fs-*.cmake)
foreach(gen ${VELMORA_FS_GENERATORS})
  include(${gen})
endforeach()
add_custom_target(filesystem ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_FS_DIR}/models
  DEPENDS ${VELMORA_FS_OUTPUTS})
