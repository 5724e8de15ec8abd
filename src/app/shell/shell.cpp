// The shell library grows here.
