# How the add-on is linked on Haiku: as Haiku links its own input-server
# add-ons (build/jam/MainBuildRules: rules Addon and AddSharedObjectGlueCode),
# with -nostdlib and --no-undefined, Haiku's glue code around the add-on's
# objects, and against libroot, libbe and the input server itself, which has
# the filters' base class. The input server, like every Haiku program, is
# linked with -soname=_APP_ (rule Application), so the add-on records
# "NEEDED _APP_": the runtime loader names every loaded image by its soname
# and finds a NEEDED entry as a loaded image of that name, else as a file in
# the library folders (src/system/runtime_loader: elf_load_image.cpp,
# runtime_loader.cpp), and in the input server the program's image is named
# _APP_. libgcc is linked statically and kept to the add-on, where Haiku adds
# libgcc_s.so.1: the add-on needs exactly _APP_, libbe.so and libroot.so,
# and no C++ library of its own version.
#
# What it links against comes from one of two places:
#   - a cross build with Haiku's sources (TANDEMIX_HAIKU_SOURCE, and no
#     TANDEMIX_HAIKU_SYSTEM_ROOT): packaging/haiku/link builds libroot, libbe
#     and the input server's filter base class from them, and the glue;
#   - a build on Haiku, or a cross build given a Haiku system folder
#     (TANDEMIX_HAIKU_SYSTEM_ROOT, see HaikuCross.cmake): the system's own
#     files, found by tandemix_haiku_find_system_libraries() below (under
#     CMAKE_FIND_ROOT_PATH when cross-compiling).
# Either way they are the targets input_server, be and root, and the glue is
# in TANDEMIX_HAIKU_BEGIN_GLUE, TANDEMIX_HAIKU_END_GLUE and
# TANDEMIX_HAIKU_LIBGCC.

# tandemix_haiku_compiler_file(VARIABLE FILE): the path of FILE as the
# compiler finds it for a link (-print-file-name), or empty.
function(tandemix_haiku_compiler_file variable file)
	execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${file}
		OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
	if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
		set(path "")
	endif()
	set(${variable} "${path}" PARENT_SCOPE)
endfunction()

# The system's files: the input server from the haiku package, the
# development links to libbe and libroot and the glue objects from
# haiku_devel, GCC's own crtbeginS.o, crtendS.o and libgcc.a.
function(tandemix_haiku_find_system_libraries)
	set(developLib /boot/system/develop/lib)
	find_file(TANDEMIX_HAIKU_INPUT_SERVER input_server
		PATHS /boot/system/servers NO_DEFAULT_PATH)
	find_library(TANDEMIX_HAIKU_LIBBE be PATHS ${developLib} /boot/system/lib
		NO_DEFAULT_PATH)
	find_library(TANDEMIX_HAIKU_LIBROOT root PATHS ${developLib}
		/boot/system/lib NO_DEFAULT_PATH)
	foreach(variable TANDEMIX_HAIKU_INPUT_SERVER TANDEMIX_HAIKU_LIBBE
			TANDEMIX_HAIKU_LIBROOT)
		if(NOT ${variable})
			message(FATAL_ERROR "No ${variable}: the add-on is linked against "
				"/boot/system/servers/input_server and libbe and libroot from "
				"${developLib} (pkgman install haiku_devel)")
		endif()
	endforeach()
	foreach(pair input_server:TANDEMIX_HAIKU_INPUT_SERVER
			be:TANDEMIX_HAIKU_LIBBE root:TANDEMIX_HAIKU_LIBROOT)
		string(REPLACE ":" ";" pair ${pair})
		list(GET pair 0 name)
		list(GET pair 1 variable)
		add_library(${name} SHARED IMPORTED GLOBAL)
		set_target_properties(${name} PROPERTIES
			IMPORTED_LOCATION "${${variable}}")
	endforeach()
	# As the libraries built from Haiku's sources are linked: libbe against
	# libroot, which keeps libroot after libbe on the add-on's link line.
	set_target_properties(be PROPERTIES INTERFACE_LINK_LIBRARIES root)

	set(glue)
	foreach(file crti.o crtbeginS.o init_term_dyn.o crtendS.o crtn.o libgcc.a)
		tandemix_haiku_compiler_file(path ${file})
		if(NOT path)
			string(MAKE_C_IDENTIFIER "TANDEMIX_HAIKU_${file}" cacheName)
			find_file(${cacheName} ${file} PATHS ${developLib} NO_DEFAULT_PATH)
			set(path "${${cacheName}}")
		endif()
		if(NOT path)
			message(FATAL_ERROR "Neither the compiler nor ${developLib} has "
				"${file}, which Haiku links every add-on with")
		endif()
		list(APPEND glue "${path}")
	endforeach()
	list(GET glue 0 1 2 begin)
	list(GET glue 3 4 end)
	list(GET glue 5 libgcc)
	set(TANDEMIX_HAIKU_BEGIN_GLUE ${begin} CACHE INTERNAL "")
	set(TANDEMIX_HAIKU_END_GLUE ${end} CACHE INTERNAL "")
	set(TANDEMIX_HAIKU_LIBGCC ${libgcc} CACHE INTERNAL "")
	message(STATUS "Linking the add-on against ${TANDEMIX_HAIKU_INPUT_SERVER}, "
		"${TANDEMIX_HAIKU_LIBBE} and ${TANDEMIX_HAIKU_LIBROOT}")
endfunction()

# tandemix_haiku_link_addon(TARGET): links the add-on TARGET as Haiku links
# add-ons: soname its own name, glue around its objects, the input server,
# libbe, libroot and the static libgcc (whose unwinder the add-on keeps to
# itself), nothing else and nothing left undefined.
function(tandemix_haiku_link_addon target)
	get_target_property(name ${target} OUTPUT_NAME)
	target_link_options(${target} PRIVATE -nostdlib -Wl,--no-undefined
		-Wl,-soname=${name} ${TANDEMIX_HAIKU_BEGIN_GLUE}
		-Wl,--exclude-libs,libgcc.a)
	target_link_libraries(${target} PRIVATE input_server be root
		${TANDEMIX_HAIKU_LIBGCC} ${TANDEMIX_HAIKU_END_GLUE})
	# No path of the build machine in the file that goes to Haiku.
	set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH TRUE)
	if(TARGET haiku_glue)
		add_dependencies(${target} haiku_glue)
	endif()
	set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
		${TANDEMIX_HAIKU_BEGIN_GLUE} ${TANDEMIX_HAIKU_END_GLUE})
endfunction()
