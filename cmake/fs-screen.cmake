# Fonts and images of the file system, built from the ASCII-art sources in
# data-src/ by two host tools.
add_executable(mkfont ${CMAKE_SOURCE_DIR}/tools/mkfont.cpp)
add_executable(mkbmp ${CMAKE_SOURCE_DIR}/tools/mkbmp.cpp)

# velmora_font(NAME SOURCE [mkfont options]) makes media/NAME.fon.
function(velmora_font name source)
  set(out ${VELMORA_FS_DIR}/media/${name}.fon)
  set(src ${CMAKE_SOURCE_DIR}/data-src/fonts/${source}.txt)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_FS_DIR}/media
    COMMAND mkfont ${ARGN} ${src} ${out}
    DEPENDS mkfont ${src} VERBATIM)
  set(VELMORA_FS_OUTPUTS ${VELMORA_FS_OUTPUTS} ${out} PARENT_SCOPE)
endfunction()

velmora_font(regular regular)
velmora_font(bold regular --bold)
velmora_font(big regular --scale 2)
velmora_font(tiny tiny)
velmora_font(small small)
velmora_font(medium medium)
velmora_font(large large)

# velmora_images(SOURCE_DIR FOLDER): every data-src/SOURCE_DIR/NAME.txt
# becomes FOLDER/NAME.bmp of the file system.
function(velmora_images source_dir folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data-src/${source_dir}/*.txt)
  set(outputs)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    set(out ${VELMORA_FS_DIR}/${folder}/${name}.bmp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_FS_DIR}/${folder}
      COMMAND mkbmp ${src} ${out}
      DEPENDS mkbmp ${src} VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  set(VELMORA_FS_OUTPUTS ${VELMORA_FS_OUTPUTS} ${outputs} PARENT_SCOPE)
endfunction()

velmora_images(images media)
velmora_images(modelico modelico)
