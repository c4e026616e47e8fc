# Pictures of the splash and About box, drawn by our own generator and
# compiled in (":/pictures/<name>.bmp").
set(_pic_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)
set(_pic_cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_pictures.cpp)
add_custom_command(
  OUTPUT ${_pic_cpp}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/resources/gen_pictures.py ${_pic_dir}
  COMMAND Qt6::rcc --name pictures -o ${_pic_cpp} ${_pic_dir}/pictures.qrc
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/gen_pictures.py
  VERBATIM)
target_sources(zeft_shell PRIVATE ${_pic_cpp})

# The maker's addresses; while empty, the links and the web-site command are disabled.
set(ZEFT_WEB_ADDRESS "" CACHE STRING "The maker's web site, shown in the About box")
set(ZEFT_MAIL_ADDRESS "" CACHE STRING "The maker's mail address, shown in the About box")
target_compile_definitions(zeft_shell PRIVATE
  ZEFT_WEB_ADDRESS="${ZEFT_WEB_ADDRESS}" ZEFT_MAIL_ADDRESS="${ZEFT_MAIL_ADDRESS}")

# Help: our own pages compiled by qhelpgenerator into zeft3d_en.qch and
# zeft3d_es.qch, put beside the programs that show them. Without Qt Help the
# build goes on, and help finds no file.
find_package(Qt6 QUIET COMPONENTS Help)
find_program(ZEFT_QHELPGENERATOR qhelpgenerator
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS} /usr/lib/qt6/libexec /usr/lib/qt6/bin)
set(ZEFT_HELP_DIR ${CMAKE_BINARY_DIR}/help CACHE INTERNAL "")
set(ZEFT_HELP_FILES "" CACHE INTERNAL "")
if(TARGET Qt6::Help AND ZEFT_QHELPGENERATOR)
  target_link_libraries(zeft_shell PUBLIC Qt6::Help)
  target_compile_definitions(zeft_shell PRIVATE ZEFT_HAVE_QT_HELP=1)
  set(_pages ${CMAKE_CURRENT_BINARY_DIR}/help_pages)
  set(_files ${ZEFT_HELP_DIR}/zeft3d_en.qch ${ZEFT_HELP_DIR}/zeft3d_es.qch)
  add_custom_command(
    OUTPUT ${_files}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/resources/gen_help.py ${_pages}
    COMMAND ${ZEFT_QHELPGENERATOR} ${_pages}/en/zeft3d_en.qhp -o ${ZEFT_HELP_DIR}/zeft3d_en.qch -s
    COMMAND ${ZEFT_QHELPGENERATOR} ${_pages}/es/zeft3d_es.qhp -o ${ZEFT_HELP_DIR}/zeft3d_es.qch -s
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/gen_help.py
    VERBATIM)
  add_custom_target(zeft_help ALL DEPENDS ${_files})
  set(ZEFT_HELP_FILES ${_files} CACHE INTERNAL "")
  install(FILES ${_files} DESTINATION bin)
else()
  message(STATUS "Qt Help or qhelpgenerator not found: the program is built without its help viewer")
endif()

# Copies the help files beside a target after each build.
function(zeft_copy_help target)
  if(TARGET zeft_help)
    add_dependencies(${target} zeft_help)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZEFT_HELP_FILES} $<TARGET_FILE_DIR:${target}>
      VERBATIM)
  endif()
endfunction()
