from .vormel_datasets import *  # noqa: F401,F403
