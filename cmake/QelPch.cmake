# Precompiled headers: the standard and Qt headers that most files include, built once per kind of
# target and reused by every target of that kind:
#   core   the computation libraries
#   gui    the window libraries, the program and the benchmarks
# The tests take none: under the sanitizers a header of Qt Widgets, QtTest and GoogleTest is over
# 200 MB, and loading it cost each test file about as much as it saved.
# A kind's owner links only Qt modules that every user links too: GCC takes a precompiled header
# only where each macro it was built with (QT_WIDGETS_LIB, ...) is defined alike, and otherwise
# warns (-Winvalid-pch) and reads the headers again.
# They pay where nothing is cached (CI, a machine without ccache). With ccache they stay off unless
# asked for: a precompiled header differs from one build folder to the next, so every file that
# uses it would miss the cache that the build folders share.
if(DEFINED ENV{CI} OR NOT CCACHE_PROGRAM)
  set(QEL_PCH_DEFAULT ON)
else()
  set(QEL_PCH_DEFAULT OFF)
endif()
option(QEL_PCH "Build with precompiled headers" ${QEL_PCH_DEFAULT})

set(QEL_PCH_DIR "${CMAKE_CURRENT_LIST_DIR}/pch")
if(QEL_PCH)
  # The compiler cache preprocesses with the precompiled header only when asked to.
  add_compile_options(-fpch-preprocess)
endif()

function(qel_pch_owner kind header)
  if(NOT QEL_PCH)
    return()
  endif()
  add_library(qel_pch_${kind} OBJECT "${QEL_PCH_DIR}/PchStub.cpp")
  target_link_libraries(qel_pch_${kind} PRIVATE ${ARGN})
  set_target_properties(qel_pch_${kind} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  target_precompile_headers(qel_pch_${kind} PRIVATE "${QEL_PCH_DIR}/${header}")
endfunction()

# Uses the precompiled header of the given kind in target.
function(qel_use_pch target kind)
  if(QEL_PCH)
    target_precompile_headers(${target} REUSE_FROM qel_pch_${kind})
  endif()
endfunction()
