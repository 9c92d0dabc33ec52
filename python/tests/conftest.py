"""The images of the tests come from the project's image builder: the
folder D88_TEST_IMAGES holds sample.d88 (make_sample_image) and the images
of make_case_images."""
import os
import pathlib

import pytest


@pytest.fixture(scope="session")
def images():
    folder = os.environ.get("D88_TEST_IMAGES")
    if not folder:
        pytest.fail("D88_TEST_IMAGES must name the folder of the test images "
                    "(make_sample_image sample.d88; make_case_images)")
    return pathlib.Path(folder)
