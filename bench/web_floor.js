// The floor's only script: the page counts as ready as soon as it has run.
document.body.dataset.ready = '';
