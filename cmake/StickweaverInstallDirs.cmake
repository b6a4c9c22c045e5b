# Where an installed tree keeps each thing, after GNUInstallDirs. The tree is
# moved as a whole: every binary finds the libraries by a run path relative
# to its own folder, and the host program finds the modules the same way.
include(GNUInstallDirs)

if(WIN32)
  # Windows finds a DLL beside the program that loads it, and nowhere else of ours.
  set(STICKWEAVER_INSTALL_LIBDIR "${CMAKE_INSTALL_BINDIR}")
else()
  # The libraries are ours alone: a folder of their own keeps their names out
  # of the system's library folder. The modules sit beside them.
  set(STICKWEAVER_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}/stickweaver")
endif()
set(STICKWEAVER_INSTALL_MODULEDIR "${STICKWEAVER_INSTALL_LIBDIR}")
set(STICKWEAVER_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/stickweaver")
set(STICKWEAVER_INSTALL_EXAMPLESDIR "${CMAKE_INSTALL_DATADIR}/stickweaver/examples")

# The modules' folder as seen from the programs' folder ("" when they share it).
file(RELATIVE_PATH STICKWEAVER_MODULEDIR_FROM_BINDIR "/${CMAKE_INSTALL_BINDIR}"
     "/${STICKWEAVER_INSTALL_MODULEDIR}")

# Gives target, installed into installed_folder, a run path that reaches the
# library folder from wherever the tree is moved.
function(stickweaver_relative_run_path target installed_folder)
  if(WIN32)
    return()
  endif()
  file(RELATIVE_PATH to_libraries "/${installed_folder}" "/${STICKWEAVER_INSTALL_LIBDIR}")
  string(REGEX REPLACE "/$" "" to_libraries "${to_libraries}")
  if(to_libraries STREQUAL "")
    set(run_path "$ORIGIN")
  else()
    set(run_path "$ORIGIN/${to_libraries}")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${run_path}")
endfunction()
