// Replaced by the song model.
namespace mivodaw { int songModelVersion() { return 1; } }
