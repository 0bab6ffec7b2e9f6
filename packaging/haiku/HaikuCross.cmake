# CMake toolchain file: builds the add-on for Haiku (x86_64) on another
# system, with Haiku's cross compiler and the flags and header order that
# Haiku's own build gives add-ons (build/jam: ArchitectureRules,
# FStandardHeaders). packaging/haiku/link then links it as Haiku links
# add-ons, against libraries built from Haiku's sources. build-addon.sh runs
# all of it; by hand:
#
#   cmake -S . -B build-haiku \
#     -DCMAKE_TOOLCHAIN_FILE=packaging/haiku/HaikuCross.cmake \
#     -DTANDEMIX_HAIKU_CROSS_TOOLS=<folder from cross-toolchain.sh> \
#     -DTANDEMIX_HAIKU_SOURCE=<folder from haiku-source.sh>
#   cmake --build build-haiku --target Tandemix
#
# The add-on is linked against libraries built from Haiku's sources
# (packaging/haiku/link), or, with -DTANDEMIX_HAIKU_SYSTEM_ROOT=<folder>,
# against the files of a Haiku system in that folder, found at their places
# on Haiku (boot/system/servers/input_server, boot/system/develop/lib), as a
# build on Haiku finds them (cmake/TandemixHaiku.cmake).

set(CMAKE_SYSTEM_NAME Haiku)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The compiler checks build projects of their own, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
	TANDEMIX_HAIKU_CROSS_TOOLS TANDEMIX_HAIKU_SOURCE TANDEMIX_HAIKU_SYSTEM_ROOT)

foreach(variable TANDEMIX_HAIKU_CROSS_TOOLS TANDEMIX_HAIKU_SOURCE)
	if(NOT ${variable} AND DEFINED ENV{${variable}})
		set(${variable} "$ENV{${variable}}")
	endif()
	if(NOT ${variable})
		message(FATAL_ERROR "HaikuCross.cmake: set ${variable} (see "
			"packaging/haiku/build-addon.sh)")
	endif()
endforeach()

set(TANDEMIX_HAIKU_MACHINE x86_64-unknown-haiku)
set(tools "${TANDEMIX_HAIKU_CROSS_TOOLS}")
set(haiku "${TANDEMIX_HAIKU_SOURCE}")
set(prefix "${tools}/bin/${TANDEMIX_HAIKU_MACHINE}-")
if(NOT EXISTS "${prefix}g++")
	message(FATAL_ERROR "HaikuCross.cmake: no ${prefix}g++")
endif()
if(NOT EXISTS "${haiku}/headers/os/app/Message.h")
	message(FATAL_ERROR "HaikuCross.cmake: ${haiku} is no Haiku source tree")
endif()

set(CMAKE_C_COMPILER "${prefix}gcc")
set(CMAKE_CXX_COMPILER "${prefix}g++")
set(CMAKE_ASM_COMPILER "${prefix}gcc")
set(CMAKE_AR "${prefix}ar" CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB "${prefix}ranlib" CACHE FILEPATH "Ranlib")
set(CMAKE_STRIP "${prefix}strip" CACHE FILEPATH "Strip")
set(CMAKE_READELF "${prefix}readelf" CACHE FILEPATH "readelf")
# Nothing links without Haiku's libraries, which the project builds itself.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH "${tools}/${TANDEMIX_HAIKU_MACHINE}")
if(TANDEMIX_HAIKU_SYSTEM_ROOT)
	list(APPEND CMAKE_FIND_ROOT_PATH "${TANDEMIX_HAIKU_SYSTEM_ROOT}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The standard headers in Haiku's order: C++, glibc, POSIX, GCC's own, then
# headers/ and the public OS headers with their subfolders, then the root of
# the private ones.
set(gccVersion 11.3.0)
set(cxxHeaders "${tools}/${TANDEMIX_HAIKU_MACHINE}/include/c++/${gccVersion}")
set(gccHeaders "${tools}/lib/gcc/${TANDEMIX_HAIKU_MACHINE}/${gccVersion}")
set(TANDEMIX_HAIKU_C_HEADERS
	"${haiku}/headers/glibc"
	"${haiku}/headers/posix"
	"${gccHeaders}/include"
	"${gccHeaders}/include-fixed"
	"${haiku}/headers"
	"${haiku}/headers/os")
foreach(folder add-ons add-ons/file_system add-ons/graphics
		add-ons/input_server add-ons/registrar add-ons/screen_saver
		add-ons/tracker app device drivers game interface kernel locale media
		mail midi midi2 net storage support translation)
	list(APPEND TANDEMIX_HAIKU_C_HEADERS "${haiku}/headers/os/${folder}")
endforeach()
list(APPEND TANDEMIX_HAIKU_C_HEADERS "${haiku}/headers/private")
set(TANDEMIX_HAIKU_CXX_HEADERS
	"${cxxHeaders}"
	"${cxxHeaders}/${TANDEMIX_HAIKU_MACHINE}"
	"${cxxHeaders}/backward"
	"${cxxHeaders}/ext"
	${TANDEMIX_HAIKU_C_HEADERS})

# Haiku's base flags for its targets; ARCH_x86_64 as HAIKU_DEFINES has it.
set(baseFlags "-pipe -fno-strict-aliasing -fno-delete-null-pointer-checks -nostdinc -DARCH_x86_64")
set(cFlags "${baseFlags}")
foreach(folder ${TANDEMIX_HAIKU_C_HEADERS})
	string(APPEND cFlags " -isystem ${folder}")
endforeach()
set(cxxFlags "${baseFlags}")
foreach(folder ${TANDEMIX_HAIKU_CXX_HEADERS})
	string(APPEND cxxFlags " -isystem ${folder}")
endforeach()
set(CMAKE_C_FLAGS_INIT "${cFlags}")
set(CMAKE_CXX_FLAGS_INIT "${cxxFlags}")
set(CMAKE_ASM_FLAGS_INIT "${cFlags}")

set(TANDEMIX_HAIKU_GCC_LIB_DIR "${gccHeaders}")
