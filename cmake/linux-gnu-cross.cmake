# What every cross build with one of Debian's cross compilers for Linux
# shares (g++-TRIPLET, with its files under /usr/TRIPLET). A toolchain file
# sets CMAKE_SYSTEM_PROCESSOR and includes this; the triplet is
# PROCESSOR-linux-gnu unless it sets qoblist_triplet first, and qemu's name
# for the processor is the processor's unless it sets qoblist_qemu.
set(CMAKE_SYSTEM_NAME Linux)
if(NOT qoblist_triplet)
  set(qoblist_triplet ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
endif()
set(CMAKE_CXX_COMPILER ${qoblist_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${qoblist_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The tests built for the target run under qemu, which takes the target's
# shared libraries from the cross compiler's files.
if(NOT qoblist_qemu)
  set(qoblist_qemu ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qoblist_qemu}-static -L /usr/${qoblist_triplet})
