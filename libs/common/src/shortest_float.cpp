// Filled in by the foundations work.
