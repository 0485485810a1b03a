# Install rules that more than one program of the tree uses: included from
# the top-level CMakeLists.txt, so every folder may call them.
include(GNUInstallDirs)

# A file compressed as Debian wants it (gzip -9n: smallest, no name or time
# inside, so the same source always gives the same bytes), made at build
# time and installed as NAME into DESTINATION.
#   cookorum_install_gzipped(SOURCE file DESTINATION dir NAME name.gz)
function(cookorum_install_gzipped)
  cmake_parse_arguments(arg "" "SOURCE;DESTINATION;NAME;COMPONENT" "" ${ARGN})
  if(NOT arg_COMPONENT)
    set(arg_COMPONENT desktop)
  endif()
  get_filename_component(source ${arg_SOURCE} ABSOLUTE)
  string(MAKE_C_IDENTIFIER "${arg_DESTINATION}/${arg_NAME}" key)
  set(out ${CMAKE_BINARY_DIR}/gzipped/${key}/${arg_NAME})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gzipped/${key}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${source} ${out}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(gzip_${key} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${arg_DESTINATION} COMPONENT ${arg_COMPONENT})
endfunction()

# A manual page, named NAME.SECTION in the source tree, into man/manSECTION.
#   cookorum_install_manpage(packaging/cookorum.1)
function(cookorum_install_manpage source)
  get_filename_component(name ${source} NAME)
  string(REGEX MATCH "[^.]+$" section ${name})
  cookorum_install_gzipped(SOURCE ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} NAME ${name}.gz ${ARGN})
endfunction()
