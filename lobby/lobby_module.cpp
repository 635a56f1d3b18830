// Placeholder translation unit until the lobby's own sources land.
