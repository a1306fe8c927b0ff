// The one source of the targets that hold the programs' precompiled headers
// (CMakeLists.txt, MIVODAW_PCH); the headers are its whole content.
