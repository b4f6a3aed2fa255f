// Keeps each target non-empty while families are added.
