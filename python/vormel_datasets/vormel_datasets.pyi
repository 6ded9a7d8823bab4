# Type stubs of the native extension module; the package re-exports its names.
from vormel_datasets import _disk_graph as _disk_graph
from vormel_datasets import _sec_internal as _sec_internal
from vormel_datasets import _sodir_internal as _sodir_internal
from vormel_datasets import _wikidata_internal as _wikidata_internal

__version__: str
__all__ = [
    "__version__",
    "_disk_graph",
    "_sec_internal",
    "_sodir_internal",
    "_wikidata_internal",
]
